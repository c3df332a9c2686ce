#ifndef JANKEN_PLAYER_STRATEGY_H
#define JANKEN_PLAYER_STRATEGY_H

#include <stdint.h>

#include "hand/hand.h"

// The strategies of the field: each chooses a hand for one attempt from
// what the match has shown so far, on either side of the match.

// What one side has shown in the match so far, drawn attempts included.
struct SideHistory {
    int32_t previous;  // the hand of the match's previous attempt; NoHand before the first
    int32_t hands[HAND_COUNT];
    // successors[h][n]: how often this side played n right after h.
    int32_t successors[HAND_COUNT][HAND_COUNT];
};

struct MatchHistory {
    int32_t attempts;  // of the match so far, across rounds
    SideHistory player;
    SideHistory enemy;
};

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
};

struct Strategy {
    int32_t kind;  // an EnemyType or a StrategyKind
    // For StrategyRecorded: the hands, played in order and wrapping around.
    const Hand *recordedHands;
    int32_t recordedCount;
};

// Empties the history, for a new match.
void clearMatchHistory(MatchHistory *history);

// Adds one attempt's two hands to the history.
void recordAttempt(MatchHistory *history, Hand player, Hand enemy);

// The hand of a field strategy (not an enemy type) for the next attempt,
// seeing its own side's history and the other side's.
Hand strategyHand(const Strategy *strategy, const SideHistory *own, const SideHistory *other,
                  int32_t attempts);

#endif
