#ifndef JANKEN_PLAYER_STRATEGY_H
#define JANKEN_PLAYER_STRATEGY_H

#include <stdint.h>

#include "hand/hand.h"
#include "player/chance.h"
#include "player/counting.h"
#include "player/ensemble.h"
#include "player/external.h"
#include "player/fixed.h"
#include "player/history.h"
#include "player/iocaine.h"
#include "player/meta.h"
#include "player/reactive.h"

// The strategies of the field: each chooses a hand for one attempt from
// what the match has shown so far, on either side of the match.

// Kinds 1 to 5 are the enemy types (EnemyType), which play the enemy side
// only and read the round's tallies instead of the history.
enum StrategyKind : int32_t {
    StrategyRandom = 16,
    StrategyRock,
    StrategyScissors,
    StrategyPaper,
    StrategyBiased,
    StrategyRotate,
    StrategyBeatLast,
    StrategyCopyLast,
    StrategySwitch,
    StrategyBeatFrequent,
    StrategyWinStayLoseShift,
    StrategyMarkov,
    StrategyRecorded,
    StrategyExternal,
    StrategyMeta,
    StrategyEnsemble,
    StrategyIocaine,
};

struct Strategy {
    int32_t kind;  // an EnemyType or a StrategyKind
    // For StrategyRecorded: the hands, played in order and wrapping around.
    const Hand *recordedHands;
    int32_t recordedCount;
    // For StrategyExternal: who plays it; the referee asks and tells it.
    const ExternalSide *external;
};

// What a strategy that learns as it plays keeps for one side of one match.
// Each side has its own: both sides may play the same strategy.
union StrategyState {
    MetaState meta;
    EnsembleState ensemble;
    IocaineState iocaine;
};

// Sets a side's state for a new match of rounds of `gamesPerRound` games.
inline void startStrategyMatch(const Strategy *strategy, StrategyState *state, int32_t gamesPerRound)
{
    if (strategy->kind == StrategyMeta)
        clearMeta(&state->meta);
    else if (strategy->kind == StrategyEnsemble)
        clearEnsemble(&state->ensemble, gamesPerRound);
    else if (strategy->kind == StrategyIocaine)
        clearIocaine(&state->iocaine);
}

// Tells a side's state that a round starts after the attempts so far.
inline void startStrategyRound(const Strategy *strategy, StrategyState *state, const SideHistory *own,
                               const SideHistory *other, int32_t attempts)
{
    if (strategy->kind == StrategyEnsemble)
        startEnsembleRound(&state->ensemble, own, other, attempts);
}

// Whether the strategy plans its hands: it learns as it plays, and each
// hand is drawn from a plan that follows from the match's history alone.
inline bool plansItsHands(int32_t kind)
{
    return kind == StrategyMeta || kind == StrategyEnsemble || kind == StrategyIocaine;
}

// The plan of a strategy that plans its hands, for the next attempt: what
// strategyHand draws its hand from, learnt the same way. Takes no generator
// value; called instead of strategyHand, once for each attempt, in order.
inline const HandPlan *strategyPlan(const Strategy *strategy, StrategyState *state, const SideHistory *own,
                                    const SideHistory *other, int32_t attempts)
{
    if (strategy->kind == StrategyMeta) {
        metaPlan(&state->meta, own, other, attempts);
        return &state->meta.plan;
    }
    if (strategy->kind == StrategyEnsemble) {
        ensemblePlan(&state->ensemble, own, other, attempts);
        return &state->ensemble.plan;
    }
    iocainePlan(&state->iocaine, own, other, attempts);
    return &state->iocaine.plan;
}

// The hand of a field strategy (not an enemy type) for the next attempt,
// seeing its own side's history and the other side's; `state` is the
// side's own, started with startStrategyMatch.
inline Hand strategyHand(const Strategy *strategy, StrategyState *state, const SideHistory *own,
                         const SideHistory *other, int32_t attempts)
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
    case StrategyMeta:
        return metaHand(&state->meta, own, other, attempts);
    case StrategyEnsemble:
        return ensembleHand(&state->ensemble, own, other, attempts);
    case StrategyIocaine:
        return iocaineHand(&state->iocaine, own, other, attempts);
    case StrategyExternal:
        return strategy->external->chooseHand(strategy->external->context);
    default:
        return randomHand();
    }
}

#endif
