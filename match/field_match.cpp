/*
 * Plays one match between two strategies, either of which may be answered by callbacks outside the
 * engine, and stores a result for each round. playFieldMatch seeds the generator, resets the deck
 * and fills a local FieldMatch, which refereeGames then works on round by round. tellExternalSides
 * announces the match and its rounds to the outside sides, and a failure there or in the referee
 * ends the match early.
 */
#include "match/field_match.h"

#include "console/console.h"
#include "enemy/shuffled.h"
#include "match/driver.h"
#include "match/match_secret.h"
#include "match/referee_game.h"

// The start of the match (round 0) and of each round, for each external
// side: a new match also gives the side its seed.
static bool tellExternalSides(const FieldMatch *match, uint32_t second, const MatchKeys *keys,
                              const MatchForm *form, int32_t round)
{
    const Strategy *sides[] = {&match->enemy, &match->player};
    for (int side = 0; side < 2; ++side) {
        const ExternalSide *external = sides[side]->kind == StrategyExternal ? sides[side]->external : nullptr;
        if (external == nullptr)
            continue;
        // `round` counts from 0 but is told from 1, so round 0 makes both calls: startMatch, then
        // startRound with 1.
        if (round == 0 &&
            !external->startMatch(external->context,
                                  keys != nullptr ? keys->seeds[side] : externalSeed(second, side), form))
            return false;
        if (!external->startRound(external->context, round + 1))
            return false;
    }
    return true;
}

// As janken's rounds: everything inlined into the round's loop.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((flatten))
#endif
int32_t playFieldMatch(uint32_t second, const Strategy *enemy, const Strategy *player, const MatchForm *form,
                       RoundResult *results, const MatchKeys *keys)
{
    const int32_t rounds = form->rounds;
    const int32_t gamesPerRound = form->gamesPerRound;
    if (keys != nullptr)
        seedGeneratorFromSecret(&keys->secret, 0);
    else
        seedGenerator(second);
    // A fresh process starts with the deck in its first order, not in the
    // order the previous match left.
    resetHandDeck();
    FieldMatch match;
    match.record.gamesPerRound = gamesPerRound;
    // With 0 here the referee asks strategyHand for the enemy's hand instead of an enemy type.
    match.record.enemyType = isEnemyType(enemy->kind) ? enemy->kind : 0;
    match.enemy = *enemy;
    match.player = *player;
    match.hasExternal = enemy->kind == StrategyExternal || player->kind == StrategyExternal;
    match.forfeited = false;
    // Only the address is kept, so `keys` must stay valid until the match ends.
    match.secret = keys != nullptr ? &keys->secret : nullptr;
    match.drawCap = form->drawCap;
    match.fixedThrows = hasFixedThrows(form);
    clearTallies(&match.record);
    clearMatchHistory(&match.history);
    startStrategyMatch(&match.enemy, &match.enemyState, gamesPerRound);
    startStrategyMatch(&match.player, &match.playerState, gamesPerRound);
    // Round 0 is announced before the loop, which therefore skips it; a failure here counts as
    // attempt 1, though nothing has been played.
    if (match.hasExternal && !tellExternalSides(&match, second, keys, form, 0))
        return 1;
    for (int32_t round = 0; round < rounds; ++round) {
        match.undecidedGames = 0;
        const MatchHistory *history = &match.history;
        startStrategyRound(&match.enemy, &match.enemyState, &history->enemy, &history->player, history->attempts);
        startStrategyRound(&match.player, &match.playerState, &history->player, &history->enemy,
                           history->attempts);
        if (match.hasExternal && round > 0 && !tellExternalSides(&match, second, keys, form, round))
            return match.history.attempts + 1;
        refereeGames(&match.record, &match, gamesPerRound);
        // The referee stops before it records the failed attempt, so the count is one short of it:
        // after 42 recorded attempts the answer is 43.
        if (match.forfeited)
            return match.history.attempts + 1;
        RoundResult *result = &results[round];
        const MatchRecord *tally = &match.record;
        result->enemyWins = tally->enemyWins;
        result->playerWins = tally->playerWins;
        result->undecidedGames = match.undecidedGames;
        // The player's hand is counted at every attempt, drawn or not, so the three counters sum
        // to the attempts: 30 decided games with 14 draws between them give 44. The enemy's
        // counters would not do, since the balanced enemy's leave draws out.
        result->attempts = tally->playerHands[Rock] + tally->playerHands[Scissors] + tally->playerHands[Paper];
        for (int hand = 0; hand < HAND_COUNT; ++hand)
            result->enemyHands[hand] = tally->enemyHands[hand];
        // Only the tallies restart; the history runs on, so strategies still see earlier rounds.
        clearTallies(&match.record);
    }
    return 0;
}
