#include "stats/pairing_tally.h"

void startPairingTally(PairingTally *tally, int enemy, int player, int32_t gamesPerRound)
{
    *tally = PairingTally{};
    tally->enemy = enemy;
    tally->player = player;
    tally->roundsWithWins.assign(static_cast<size_t>(gamesPerRound) + 1, 0);
}

void addMatch(PairingTally *tally, const RoundResult *rounds, int32_t roundCount)
{
    int64_t matchWins = 0;
    int64_t matchGames = 0;
    for (int32_t round = 0; round < roundCount; ++round) {
        const RoundResult &result = rounds[round];
        tally->rounds += 1;
        matchWins += result.enemyWins;
        matchGames += result.enemyWins + result.playerWins;
        tally->playerWins += result.playerWins;
        tally->undecidedGames += result.undecidedGames;
        tally->attempts += result.attempts;
        for (int hand = 0; hand < HAND_COUNT; ++hand)
            tally->enemyHands[hand] += result.enemyHands[hand];
        tally->roundsWithWins[static_cast<size_t>(result.enemyWins)] += 1;
    }
    tally->matches += 1;
    tally->enemyWins += matchWins;
    tally->games += matchGames;
    addMatchSums(&tally->matchSums, matchWins, matchGames);
}
