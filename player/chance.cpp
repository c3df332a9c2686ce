/*
 * Draws a paper-heavy hand from one generator value, taken as unsigned.
 */
#include "player/chance.h"

#include "console/console.h"

Hand biasedHand()
{
    switch (static_cast<uint32_t>(nextRandomValue()) % 5) {
    case 0:
        return Rock;
    case 1:
        return Scissors;
    default:
        return Paper;
    }
}
