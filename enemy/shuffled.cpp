#include "enemy/shuffled.h"

int32_t deckRemaining = 0;

void emptyHandDeck()
{
    deckRemaining = 0;
}
