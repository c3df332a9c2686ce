/*
 * Adds up the matches of one enemy against one player and turns the counts into points. A tally is
 * started once, takes its matches one at a time through addMatch, and can then be joined with
 * other tallies of the same pairing by addPairingTally. Each match is first reduced to a
 * MatchCounts, from which its score, its interval sums and its resample points are all taken.
 * Points are counted in half wins, so that a draw or an undecided game stays a whole number.
 */
#include "stats/pairing_tally.h"

void startPairingTally(PairingTally *tally, int enemy, int player, int32_t gamesPerRound)
{
    *tally = PairingTally{};
    tally->enemy = enemy;
    tally->player = player;
    // One slot more than the games, as a round can end with 0 up to gamesPerRound enemy wins;
    // addMatch uses the wins as the index without a check.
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
        // The draws are attempts - wins - losses, so twice the wins plus the draws comes to this:
        // 5 wins, 2 losses and 3 draws give 5 - 2 + 10 = 13 of 20.
        return {tally->enemyWins - tally->playerWins + tally->attempts, 2 * tally->attempts};
    case FormKaggle:
        // Adding one per match turns scores of -1, 0 and 1 into 0, 1 and 2 points: two wins and a
        // loss score 1, and 1 + 3 = 4 of 6.
        return {tally->scoreSums.scores + tally->scoreSums.matches, 2 * tally->scoreSums.matches};
    default:
        return {2 * tally->enemyWins + tally->undecidedGames, 2 * (tally->games + tally->undecidedGames)};
    }
}

namespace {

// One match's sums over its rounds.
struct MatchCounts {
    int64_t wins;  // the enemy's
    int64_t games;  // decisive
    int64_t undecided;
    int64_t attempts;
};

MatchCounts matchCounts(const MatchForm *form, const RoundResult *rounds)
{
    MatchCounts counts = {0, 0, 0, 0};
    for (int32_t round = 0; round < form->rounds; ++round) {
        counts.wins += rounds[round].enemyWins;
        counts.games += rounds[round].enemyWins + rounds[round].playerWins;
        counts.undecided += rounds[round].undecidedGames;
        counts.attempts += rounds[round].attempts;
    }
    return counts;
}

MatchPoints countedPoints(const MatchForm *form, const MatchCounts &counts)
{
    if (!hasFixedThrows(form))
        return {2 * counts.wins + counts.undecided, 2 * (counts.games + counts.undecided)};
    // A draw is half a win; a kaggle match counts as one, whatever its throws.
    if (form->kind == FormKaggle)
        return {fixedThrowScore(form, counts.wins, counts.games - counts.wins) + 1, 2};
    // attempts - games is the drawn throws. This has to agree with pairingPoints: the same 5 wins,
    // 2 losses and 3 draws give 10 + 10 - 7 = 13 of 20.
    return {2 * counts.wins + counts.attempts - counts.games, 2 * counts.attempts};
}

}  // namespace

MatchPoints matchPoints(const MatchForm *form, const RoundResult *rounds)
{
    return countedPoints(form, matchCounts(form, rounds));
}

void addMatch(PairingTally *tally, const MatchForm *form, const RoundResult *rounds, int64_t match,
              const uint8_t *weights)
{
    for (int32_t round = 0; round < form->rounds; ++round) {
        const RoundResult &result = rounds[round];
        tally->rounds += 1;
        tally->playerWins += result.playerWins;
        for (int hand = 0; hand < HAND_COUNT; ++hand)
            tally->enemyHands[hand] += result.enemyHands[hand];
        tally->roundsWithWins[static_cast<size_t>(result.enemyWins)] += 1;
    }
    const MatchCounts counts = matchCounts(form, rounds);
    tally->matches += 1;
    tally->attempts += counts.attempts;
    tally->enemyWins += counts.wins;
    tally->games += counts.games;
    tally->undecidedGames += counts.undecided;
    addMatchSums(&tally->matchSums, counts.wins, counts.games);
    if (hasFixedThrows(form))
        addScoreSums(&tally->scoreSums, fixedThrowScore(form, counts.wins, counts.games - counts.wins));
    const MatchPoints points = countedPoints(form, counts);
    // With weights given, `match` goes unused; without them it is what tells the resamples which
    // match this is.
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
    // Both tallies must have been started with the same gamesPerRound, as the length of this one
    // bounds the reads from `part`.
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
    // The forfeit fields and `stopped` are left alone: they depend on the order of the parts,
    // which these sums do not.
    addResampleSums(&tally->resamples, &part->resamples);
}
