#ifndef JANKEN_MATCH_REFEREE_GAME_H
#define JANKEN_MATCH_REFEREE_GAME_H

// The referee's logic, for the two files that each build a copy of it:
// janken's games and the field's. Not for other includers.

#include "enemy/dispatch.h"
#include "match/field_state.h"

#if defined(__GNUC__)
#define ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define ALWAYS_INLINE inline
#endif

// Every game ends at its first attempt with no winner: the enemy type is
// not recognised and shows no hand. Only janken's menu can give one.
static inline void refereeGamesWithoutEnemy(MatchRecord *match, int32_t games)
{
    for (int32_t game = 0; game < games; ++game) {
        const Hand player = randomHand();
        chooseEnemyHand(match);
        match->playerHands[player] += 1;
    }
}

// Bit 3p + e is set when enemy hand e beats player hand p, that is when e
// is beatingHand(p): one shift instead of a remainder every attempt.
static const uint32_t ENEMY_WINS_BITS = (1u << (HAND_COUNT * Rock + Paper)) |
                                        (1u << (HAND_COUNT * Scissors + Rock)) |
                                        (1u << (HAND_COUNT * Paper + Scissors));

// The one referee of every match: plays `games` games in a row, each ended
// by a decisive attempt or, after the form's draw cap, undecided; or, with
// `fixedThrows`, `games` attempts, drawn ones included. `enemyType` is a
// constant at each call below, the enemy's type or 0 for a field strategy.
// `external` and `fixedThrows` are constants too: whether either side is
// played outside the engine, which may fail and end the match at any
// attempt, and the form. janken's own games pass no field: the player is
// then the random one, and the compiler drops everything the field needs.
//
// The loop runs over attempts, not games, and an attempt adds to the counts
// without a branch: whether it is decisive, and who wins, are coin flips
// that no branch predictor can guess, and a loop whose exit hung on them
// would be mispredicted about once a game.
static ALWAYS_INLINE void refereeGamesAgainst(MatchRecord *match, FieldMatch *field, int32_t games,
                                              int32_t enemyType, bool external, bool fixedThrows)
{
    // The balanced enemy's quota counts decisive games only; were its drawn
    // attempts counted too, all three hands could reach the quota within a
    // round and it would find no hand to play.
    const int32_t countsDrawnHands = enemyType != EnemyBalanced;

    const int32_t drawCap = field != nullptr ? field->drawCap : MAX_ATTEMPTS_PER_GAME;
    int32_t gamesEnded = 0;
    int32_t drawsInARow = 0;
    while (gamesEnded < games) {
        // The player chooses before the enemy is asked, and the enemy sees
        // neither that hand nor this attempt in the tallies.
        Hand player;
        Hand enemy;
        if (field != nullptr) {
            MatchHistory *history = &field->history;
            // Where a program plays, every attempt draws from a generator
            // seeded afresh from the match's secret.
            if (external && field->secret != nullptr)
                seedGeneratorFromSecret(field->secret, static_cast<uint64_t>(history->attempts) + 1);
            player = strategyHand(&field->player, &field->playerState, &history->player, &history->enemy,
                                  history->attempts);
            if (external && player == NoHand) {
                field->forfeited = true;
                return;
            }
            enemy = enemyType != 0 ? enemyHandOfType(enemyType, match)
                                   : strategyHand(&field->enemy, &field->enemyState, &history->enemy,
                                                  &history->player, history->attempts);
            if (external && (enemy == NoHand || !showExternalAttempt(field, player, enemy))) {
                field->forfeited = true;
                return;
            }
            recordAttempt(history, player, enemy);
        } else {
            player = randomHand();
            enemy = enemyHandOfType(enemyType, match);
        }
        // Recognised enemy types and the field's strategies always show a hand.
        const int32_t decisive = enemy != player;
        match->playerHands[player] += 1;
        match->enemyHands[enemy] += decisive | countsDrawnHands;
        const int32_t enemyWon = (ENEMY_WINS_BITS >> (HAND_COUNT * player + enemy)) & 1u;
        match->enemyWins += enemyWon;
        match->playerWins += decisive - enemyWon;
        if (fixedThrows) {
            gamesEnded += 1;
            continue;
        }
        gamesEnded += decisive;
        // Back to 0 on a decisive attempt: a mask, where a conditional
        // could be compiled to one more unguessable branch.
        drawsInARow = (drawsInARow + 1) & (decisive - 1);
        // Never reached against the random player, whose draws end soon.
        if (drawsInARow == drawCap) {
            if (field != nullptr)
                field->undecidedGames += 1;
            gamesEnded += 1;
            drawsInARow = 0;
        }
    }
}

// One copy of the loop for each enemy type, chosen once for all the games.
static ALWAYS_INLINE void refereeGamesOfForm(MatchRecord *match, FieldMatch *field, int32_t games, bool fixedThrows)
{
    const bool enemyIsType = field == nullptr || isEnemyType(field->enemy.kind);
    // A program's answers cost far more than the choice of the type does.
    if (field != nullptr && field->hasExternal) {
        refereeGamesAgainst(match, field, games, enemyIsType ? match->enemyType : 0, true, fixedThrows);
        return;
    }
    switch (enemyIsType ? match->enemyType : 0) {
    case EnemyRandom:
        refereeGamesAgainst(match, field, games, EnemyRandom, false, fixedThrows);
        return;
    case EnemyCounterFavourite:
        refereeGamesAgainst(match, field, games, EnemyCounterFavourite, false, fixedThrows);
        return;
    case EnemyBalanced:
        refereeGamesAgainst(match, field, games, EnemyBalanced, false, fixedThrows);
        return;
    case EnemyShuffled:
        refereeGamesAgainst(match, field, games, EnemyShuffled, false, fixedThrows);
        return;
    case EnemyLeastTwo:
        refereeGamesAgainst(match, field, games, EnemyLeastTwo, false, fixedThrows);
        return;
    default:
        if (field == nullptr)
            refereeGamesWithoutEnemy(match, games);
        else
            refereeGamesAgainst(match, field, games, 0, false, fixedThrows);
        return;
    }
}

// And a copy of those for each kind of form; janken's games are decisive.
static ALWAYS_INLINE void refereeGames(MatchRecord *match, FieldMatch *field, int32_t games)
{
    if (field != nullptr && field->fixedThrows)
        refereeGamesOfForm(match, field, games, true);
    else
        refereeGamesOfForm(match, field, games, false);
}

#endif
