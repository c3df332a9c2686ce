/*
 * Keeps the tallies of a match and picks hands from them. recordAttempt updates both sides alike,
 * and strategyHand passes the histories, the attempt count or the recorded hands to the function
 * of the chosen kind. clearMatchHistory must come before a match's first attempt, since recording
 * only adds to the counts.
 */
#include "player/strategy.h"

#include "player/chance.h"
#include "player/counting.h"
#include "player/fixed.h"
#include "player/reactive.h"

static void clearSide(SideHistory *side)
{
    // With NoHand here, recordHand counts no successor and the reactive strategies play a random
    // hand.
    side->previous = NoHand;
    for (int hand = 0; hand < HAND_COUNT; ++hand) {
        side->hands[hand] = 0;
        for (int next = 0; next < HAND_COUNT; ++next)
            side->successors[hand][next] = 0;
    }
}

void clearMatchHistory(MatchHistory *history)
{
    history->attempts = 0;
    clearSide(&history->player);
    clearSide(&history->enemy);
}

static void recordHand(SideHistory *side, Hand hand)
{
    // Needs `previous` before it is overwritten below: Rock then Paper adds 1 to
    // successors[Rock][Paper]. A match's first hand follows nothing, so it counts in `hands` only.
    if (side->previous != NoHand)
        side->successors[side->previous][hand] += 1;
    side->hands[hand] += 1;
    side->previous = hand;
}

void recordAttempt(MatchHistory *history, Hand player, Hand enemy)
{
    history->attempts += 1;
    recordHand(&history->player, player);
    recordHand(&history->enemy, enemy);
}

Hand strategyHand(const Strategy *strategy, const SideHistory *own, const SideHistory *other,
                  int32_t attempts)
{
    switch (strategy->kind) {
    case StrategyRock:
        return Rock;
    case StrategyScissors:
        return Scissors;
    case StrategyPaper:
        return Paper;
    case StrategyRotate:
        return rotateHand(attempts);
    case StrategyRecorded:
        return recordedHand(strategy->recordedHands, strategy->recordedCount, attempts);
    case StrategyBiased:
        return biasedHand();
    case StrategyBeatLast:
        return beatLastHand(other);
    case StrategyCopyLast:
        return copyLastHand(other);
    case StrategySwitch:
        return switchHand(own);
    case StrategyWinStayLoseShift:
        return winStayLoseShiftHand(own, other);
    case StrategyBeatFrequent:
        return beatFrequentHand(other);
    case StrategyMarkov:
        return markovHand(other);
    // StrategyRandom has no case of its own and is played here.
    default:
        return randomHand();
    }
}
