#include "stats/pairing_tally.h"

void startPairingTally(PairingTally *tally, int enemy, int player, int32_t gamesPerRound)
{
    *tally = PairingTally{};
    tally->enemy = enemy;
    tally->player = player;
    tally->roundsWithWins.assign(static_cast<size_t>(gamesPerRound) + 1, 0);
}

int64_t fixedThrowScore(const MatchForm *form, int64_t enemyWins, int64_t playerWins)
{
    const int64_t margin = enemyWins - playerWins;
    if (form->kind != FormKaggle)
        return margin;
    return margin >= KAGGLE_WIN_MARGIN ? 1 : margin <= -KAGGLE_WIN_MARGIN ? -1 : 0;
}

MatchPoints pairingPoints(const MatchForm *form, const PairingTally *tally)
{
    switch (form->kind) {
    case FormThrows:
        return {tally->enemyWins - tally->playerWins + tally->attempts, 2 * tally->attempts};
    case FormKaggle:
        return {tally->scoreSums.scores + tally->scoreSums.matches, 2 * tally->scoreSums.matches};
    default:
        return {2 * tally->enemyWins + tally->undecidedGames, 2 * (tally->games + tally->undecidedGames)};
    }
}

// A fixed-throw match's points from its enemy's wins and decisive throws.
static MatchPoints fixedThrowPoints(const MatchForm *form, int64_t wins, int64_t games, int64_t attempts,
                                    int64_t score)
{
    // A draw is half a win; a kaggle match counts as one, whatever its throws.
    return form->kind == FormKaggle ? MatchPoints{score + 1, 2} : MatchPoints{2 * wins + attempts - games, 2 * attempts};
}

MatchPoints matchPoints(const MatchForm *form, const RoundResult *rounds)
{
    int64_t wins = 0, games = 0, undecided = 0, attempts = 0;
    for (int32_t round = 0; round < form->rounds; ++round) {
        wins += rounds[round].enemyWins;
        games += rounds[round].enemyWins + rounds[round].playerWins;
        undecided += rounds[round].undecidedGames;
        attempts += rounds[round].attempts;
    }
    if (!hasFixedThrows(form))
        return {2 * wins + undecided, 2 * (games + undecided)};
    return fixedThrowPoints(form, wins, games, attempts, fixedThrowScore(form, wins, games - wins));
}

void addMatch(PairingTally *tally, const MatchForm *form, const RoundResult *rounds, int64_t match,
              const uint8_t *weights)
{
    int64_t matchWins = 0;
    int64_t matchGames = 0;
    int64_t matchUndecided = 0;
    int64_t matchAttempts = 0;
    for (int32_t round = 0; round < form->rounds; ++round) {
        const RoundResult &result = rounds[round];
        tally->rounds += 1;
        matchWins += result.enemyWins;
        matchGames += result.enemyWins + result.playerWins;
        tally->playerWins += result.playerWins;
        matchUndecided += result.undecidedGames;
        matchAttempts += result.attempts;
        for (int hand = 0; hand < HAND_COUNT; ++hand)
            tally->enemyHands[hand] += result.enemyHands[hand];
        tally->roundsWithWins[static_cast<size_t>(result.enemyWins)] += 1;
    }
    tally->matches += 1;
    tally->attempts += matchAttempts;
    tally->enemyWins += matchWins;
    tally->games += matchGames;
    tally->undecidedGames += matchUndecided;
    addMatchSums(&tally->matchSums, matchWins, matchGames);
    MatchPoints points = {2 * matchWins + matchUndecided, 2 * (matchGames + matchUndecided)};
    if (hasFixedThrows(form)) {
        const int64_t score = fixedThrowScore(form, matchWins, matchGames - matchWins);
        addScoreSums(&tally->scoreSums, score);
        points = fixedThrowPoints(form, matchWins, matchGames, matchAttempts, score);
    }
    if (weights != nullptr)
        addWeightedToResamples(&tally->resamples, weights, points.points, points.total);
    else
        addToResamples(&tally->resamples, match, points.points, points.total);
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
    tally->scoreSums.matches += part->scoreSums.matches;
    tally->scoreSums.scores += part->scoreSums.scores;
    tally->scoreSums.squares += part->scoreSums.squares;
    addResampleSums(&tally->resamples, &part->resamples);
}
