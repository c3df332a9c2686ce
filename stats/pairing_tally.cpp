#include "stats/pairing_tally.h"

void startPairingTally(PairingTally *tally, int enemy, int player, int32_t gamesPerRound)
{
    *tally = PairingTally{};
    tally->enemy = enemy;
    tally->player = player;
    tally->roundsWithWins.assign(static_cast<size_t>(gamesPerRound) + 1, 0);
}

void addMatch(PairingTally *tally, const RoundResult *rounds, int32_t roundCount, int64_t match,
              const uint8_t *weights)
{
    int64_t matchWins = 0;
    int64_t matchGames = 0;
    int64_t matchUndecided = 0;
    for (int32_t round = 0; round < roundCount; ++round) {
        const RoundResult &result = rounds[round];
        tally->rounds += 1;
        matchWins += result.enemyWins;
        matchGames += result.enemyWins + result.playerWins;
        tally->playerWins += result.playerWins;
        matchUndecided += result.undecidedGames;
        tally->attempts += result.attempts;
        for (int hand = 0; hand < HAND_COUNT; ++hand)
            tally->enemyHands[hand] += result.enemyHands[hand];
        tally->roundsWithWins[static_cast<size_t>(result.enemyWins)] += 1;
    }
    tally->matches += 1;
    tally->enemyWins += matchWins;
    tally->games += matchGames;
    tally->undecidedGames += matchUndecided;
    addMatchSums(&tally->matchSums, matchWins, matchGames);
    const int64_t score = 2 * matchWins + matchUndecided;
    const int64_t total = 2 * (matchGames + matchUndecided);
    if (weights != nullptr)
        addWeightedToResamples(&tally->resamples, weights, score, total);
    else
        addToResamples(&tally->resamples, match, score, total);
}

void addPairingTally(PairingTally *tally, const PairingTally *part)
{
    tally->matches += part->matches;
    tally->rounds += part->rounds;
    tally->games += part->games;
    tally->undecidedGames += part->undecidedGames;
    tally->attempts += part->attempts;
    tally->enemyWins += part->enemyWins;
    tally->playerWins += part->playerWins;
    for (int hand = 0; hand < HAND_COUNT; ++hand)
        tally->enemyHands[hand] += part->enemyHands[hand];
    for (size_t wins = 0; wins < tally->roundsWithWins.size(); ++wins)
        tally->roundsWithWins[wins] += part->roundsWithWins[wins];
    MatchSums *sums = &tally->matchSums;
    const MatchSums *more = &part->matchSums;
    sums->matches += more->matches;
    sums->wins += more->wins;
    sums->games += more->games;
    sums->winsSquared += more->winsSquared;
    sums->winsTimesGames += more->winsTimesGames;
    sums->gamesSquared += more->gamesSquared;
    addResampleSums(&tally->resamples, &part->resamples);
}
