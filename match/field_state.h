#ifndef JANKEN_MATCH_FIELD_STATE_H
#define JANKEN_MATCH_FIELD_STATE_H

#include <stdint.h>

#include "match/match_form.h"
#include "match/match_record.h"
#include "player/strategy.h"

// What the referee keeps of a field match while it plays it.

struct SipKey;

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
    int32_t drawCap;  // the form's
    bool fixedThrows;  // a round is its throws, drawn ones included, not its decided games
    bool hasExternal;  // either side is StrategyExternal
    bool forfeited;  // an external side failed, and the match ended there
    // A match with a strategy program: what its generator is seeded from
    // at every attempt (console/console.h); else nullptr.
    const SipKey *secret;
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

#endif
