/*
 * Adds up the matches of one enemy type: startTypeTally clears the sums, then each addMatch folds
 * in one match round by round.
 */
#include "stats/type_tally.h"

void startTypeTally(TypeTally *tally, int32_t enemyType)
{
    *tally = TypeTally{};
    tally->enemyType = enemyType;
}

void addMatch(TypeTally *tally, const MatchRecord roundEnds[ROUND_COUNT])
{
    tally->matches += 1;
    for (int round = 0; round < ROUND_COUNT; ++round) {
        const MatchRecord &end = roundEnds[round];
        tally->rounds += 1;
        tally->games += end.playerWins + end.enemyWins;
        tally->enemyWins += end.enemyWins;
        for (int hand = 0; hand < HAND_COUNT; ++hand) {
            tally->attempts += end.playerHands[hand];
            tally->enemyHands[hand] += end.enemyHands[hand];
        }
        // The wins index the histogram, so they must lie between 0 and GAMES_PER_ROUND.
        tally->roundsWithWins[end.enemyWins] += 1;
    }
}
