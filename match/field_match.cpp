#include "match/field_match.h"

#include "console/console.h"
#include "enemy/shuffled.h"
#include "match/driver.h"
#include "match/referee_game.h"

void playFieldGame(FieldMatch *match)
{
    refereeGames(&match->record, match, 1);
}

// As janken's rounds: everything inlined into the round's loop.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((flatten))
#endif
void playFieldMatch(uint32_t second, const Strategy *enemy, const Strategy *player, int32_t rounds,
                    int32_t gamesPerRound, RoundResult *results)
{
    seedGenerator(second);
    // A fresh process starts with the deck in its first order, not in the
    // order the previous match left.
    resetHandDeck();
    FieldMatch match;
    match.record.gamesPerRound = gamesPerRound;
    match.record.enemyType = isEnemyType(enemy->kind) ? enemy->kind : 0;
    match.enemy = *enemy;
    match.player = *player;
    clearTallies(&match.record);
    clearMatchHistory(&match.history);
    for (int32_t round = 0; round < rounds; ++round) {
        match.undecidedGames = 0;
        refereeGames(&match.record, &match, gamesPerRound);
        RoundResult *result = &results[round];
        const MatchRecord *tally = &match.record;
        result->enemyWins = tally->enemyWins;
        result->playerWins = tally->playerWins;
        result->undecidedGames = match.undecidedGames;
        result->attempts = tally->playerHands[Rock] + tally->playerHands[Scissors] + tally->playerHands[Paper];
        for (int hand = 0; hand < HAND_COUNT; ++hand)
            result->enemyHands[hand] = tally->enemyHands[hand];
        clearTallies(&match.record);
    }
}
