#include "enemy/shuffled.h"

#include "hand/hand.h"

static const Hand FRESH_DECK[HAND_COUNT] = {Rock, Scissors, Paper};

thread_local Hand handDeck[HAND_COUNT] = {Rock, Scissors, Paper};
thread_local int32_t deckRemaining = 0;

// Exchanges each position in turn with a random one. Not uniform over the
// six orders, but the first card dealt after it is each hand with
// probability 1/3.
static void reshuffle()
{
    for (int position = 0; position < HAND_COUNT; ++position) {
        const Hand other = randomHand();
        const Hand card = handDeck[position];
        handDeck[position] = handDeck[other];
        handDeck[other] = card;
    }
    deckRemaining = HAND_COUNT;
}

Hand shuffledHand()
{
    if (deckRemaining == 0)
        reshuffle();
    deckRemaining -= 1;
    return handDeck[deckRemaining];
}

void emptyHandDeck()
{
    deckRemaining = 0;
}

void resetHandDeck()
{
    for (int position = 0; position < HAND_COUNT; ++position)
        handDeck[position] = FRESH_DECK[position];
    deckRemaining = 0;
}
