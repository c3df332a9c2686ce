#ifndef JANKEN_MATCH_FIELD_MATCH_H
#define JANKEN_MATCH_FIELD_MATCH_H

#include <stdint.h>

#include "match/match_record.h"
#include "player/strategy.h"

// A game that is still drawn after this many attempts ends undecided, so
// that two strategies that meet each other's hand for ever cannot hang.
const int32_t MAX_ATTEMPTS_PER_GAME = 1000;

// A match between any enemy and any player of the field.
struct FieldMatch {
    // The round's tallies, as the enemy types read them; its enemyType is
    // the enemy's kind when that is an enemy type, else 0.
    MatchRecord record;
    MatchHistory history;
    Strategy enemy;  // an enemy type or a field strategy
    Strategy player;  // a field strategy
    // What each side's strategy has learnt in the match, for those that learn.
    StrategyState enemyState;
    StrategyState playerState;
    int32_t undecidedGames;  // of the round
    bool hasExternal;  // either side is StrategyExternal
    bool forfeited;  // an external side failed, and the match ended there
};

// How one round of a field match ended.
struct RoundResult {
    int32_t enemyWins;
    int32_t playerWins;
    int32_t undecidedGames;
    int32_t attempts;
    // As the referee counts them: decisive attempts only for the balanced
    // enemy, every attempt for the others.
    int32_t enemyHands[HAND_COUNT];
};

inline bool isEnemyType(int32_t kind)
{
    return kind >= EnemyRandom && kind <= EnemyLeastTwo;
}

// Shows an attempt to each external side; false if one failed.
inline bool showExternalAttempt(const FieldMatch *match, Hand player, Hand enemy)
{
    const ExternalSide *enemySide = match->enemy.kind == StrategyExternal ? match->enemy.external : nullptr;
    const ExternalSide *playerSide = match->player.kind == StrategyExternal ? match->player.external : nullptr;
    return (enemySide == nullptr || enemySide->showAttempt(enemySide->context, enemy, player)) &&
           (playerSide == nullptr || playerSide->showAttempt(playerSide->context, player, enemy));
}

// Plays the match that starts with the generator seeded at clock second
// `second` and the shuffled enemy's deck as a fresh process has it, and
// stores each round's result. For an enemy type against the random player
// at 10 rounds of 30 games, this is the match janken plays when started at
// that second, to the last generator value.
//
// Returns 0, or, when an external side failed, the attempt of the match
// (from 1) at which it did; the match ends there, its results incomplete.
int32_t playFieldMatch(uint32_t second, const Strategy *enemy, const Strategy *player, int32_t rounds,
                    int32_t gamesPerRound, RoundResult *results);

#endif
