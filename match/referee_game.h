#ifndef JANKEN_MATCH_REFEREE_GAME_H
#define JANKEN_MATCH_REFEREE_GAME_H

// The referee's logic, for the two files that each build a copy of it:
// janken's games and the field's. Not for other includers.

#include "enemy/dispatch.h"
#include "match/field_match.h"

#if defined(__GNUC__)
#define ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define ALWAYS_INLINE inline
#endif

// The one referee of every match. janken's own games pass no field: the
// player is then the random one and the enemy its type, and the compiler
// drops everything the field needs from that copy.
static ALWAYS_INLINE void refereeGame(MatchRecord *match, FieldMatch *field)
{
    // The balanced enemy's quota counts decisive games only; were its drawn
    // attempts counted too, all three hands could reach the quota within a
    // round and it would find no hand to play.
    const bool countDecisiveOnly = match->enemyType == EnemyBalanced;
    const bool enemyIsType = field == nullptr || isEnemyType(field->enemy.kind);

    Hand player;
    Hand enemy;
    for (int32_t attempt = 1;; ++attempt) {
        // The player chooses before the enemy is asked, and the enemy sees
        // neither that hand nor this attempt in the tallies.
        if (field != nullptr) {
            MatchHistory *history = &field->history;
            player = strategyHand(&field->player, &history->player, &history->enemy, history->attempts);
            enemy = enemyIsType ? chooseEnemyHand(match)
                                : strategyHand(&field->enemy, &history->enemy, &history->player,
                                               history->attempts);
            // The enemy types of the field are all recognised ones, so the
            // enemy always shows a hand here.
            recordAttempt(history, player, enemy);
        } else {
            player = randomHand();
            enemy = chooseEnemyHand(match);
        }
        match->playerHands[player] += 1;
        if (!countDecisiveOnly && enemy != NoHand)
            match->enemyHands[enemy] += 1;
        if (enemy != player)
            break;
        // Never reached against the random player, whose draws end soon.
        if (attempt == MAX_ATTEMPTS_PER_GAME) {
            if (field != nullptr)
                field->undecidedGames += 1;
            return;
        }
    }

    if (enemy == NoHand)
        return;
    if (countDecisiveOnly)
        match->enemyHands[enemy] += 1;
    // Which side wins is a coin flip that no branch predictor can guess, so
    // it is counted without a branch.
    const int32_t enemyWon = enemy == beatingHand(player);
    match->enemyWins += enemyWon;
    match->playerWins += 1 - enemyWon;
}

#endif
