#include "enemy/frequency.h"

#include "hand/hand.h"

Hand counterFavouriteHand(const int32_t playerHands[HAND_COUNT])
{
    Hand favourite = Rock;
    int32_t best = playerHands[Rock];
    if (!(playerHands[Rock] > playerHands[Scissors])) {
        favourite = Scissors;
        best = playerHands[Scissors];
    }
    if (playerHands[Paper] >= best)
        favourite = Paper;
    return beatingHand(favourite);
}

static void orderPair(int32_t *smaller, int32_t *larger)
{
    if (*smaller > *larger) {
        const int32_t swapped = *smaller;
        *smaller = *larger;
        *larger = swapped;
    }
}

Hand leastTwoHand(const int32_t playerHands[HAND_COUNT])
{
    const int32_t rock = playerHands[Rock];
    const int32_t scissors = playerHands[Scissors];
    const int32_t paper = playerHands[Paper];
    int32_t least = rock;
    int32_t second = scissors;
    int32_t most = paper;
    orderPair(&least, &second);
    orderPair(&second, &most);
    orderPair(&least, &second);

    if (least == most)
        return randomHand();

    // Two hands share the smallest count: the one of them that beats the other.
    if (least == second) {
        if (rock == least && scissors == least)
            return Rock;
        if (scissors == least && paper == least)
            return Scissors;
        return Paper;
    }

    // One hand alone is rarest.
    const Hand rarest = rock == least ? Rock : scissors == least ? Scissors : Paper;
    if (second == most)
        return beatingHand(rarest);
    // All three differ: answer whichever of the rarest and the hand beside it
    // in the cycle is the second-rarest, so that it beats the other.
    if (playerHands[beatenHand(rarest)] == second)
        return rarest;
    return beatingHand(rarest);
}
