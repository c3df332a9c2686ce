#include "stats/tally_check.h"

#include "figures/bootstrap.h"

// Each count is held within its bound before it is added to or
// multiplied with another, so that nothing here overflows either: the
// bounds themselves stay below 2^61 for the largest run there is.
static bool within(int64_t value, int64_t low, int64_t high)
{
    return value >= low && value <= high;
}

bool tallyFitsMatches(const PairingTally &t, int64_t matches, const MatchForm *form, bool handsOfDecisiveOnly,
                      std::string *why)
{
    const auto fault = [why](const char *what) {
        *why = what;
        return false;
    };
    const bool fixed = hasFixedThrows(form);
    if (!within(t.matches, 0, matches) || t.rounds != t.matches * form->rounds)
        return fault("matches or rounds that its part of the run cannot have");
    // A decisive form's game is decided or, after the draw cap, undecided;
    // a fixed-throw form's throws are attempts, decisive or drawn.
    const int64_t matchGames = int64_t{form->rounds} * form->gamesPerRound;
    const int64_t gamesAll = t.matches * matchGames;
    if (fixed ? !within(t.games, 0, gamesAll) || t.undecidedGames != 0 || t.attempts != gamesAll
              : !within(t.games, 0, gamesAll) || !within(t.undecidedGames, 0, gamesAll) ||
                    t.games + t.undecidedGames != gamesAll)
        return fault("games that its rounds cannot have");
    if (!within(t.enemyWins, 0, t.games) || !within(t.playerWins, 0, t.games) ||
        t.enemyWins + t.playerWins != t.games)
        return fault("wins that its games cannot have");
    // A decided game takes 1 to drawCap attempts, an undecided one all of them.
    const int64_t cap = form->drawCap;
    if (!fixed && !within(t.attempts, t.games + cap * t.undecidedGames, cap * gamesAll))
        return fault("attempts that its games cannot have");
    int64_t hands = 0;
    for (int hand = 0; hand < HAND_COUNT; ++hand) {
        if (!within(t.enemyHands[hand], 0, t.attempts))
            return fault("enemy hands that its attempts cannot have");
        hands += t.enemyHands[hand];
    }
    if (hands != (handsOfDecisiveOnly ? t.games : t.attempts))
        return fault("enemy hands that its attempts cannot have");
    int64_t histogramRounds = 0, histogramWins = 0;
    for (size_t wins = 0; wins < t.roundsWithWins.size(); ++wins) {
        const int64_t count = t.roundsWithWins[wins];
        if (!within(count, 0, t.rounds))
            return fault("a histogram that its rounds cannot have");
        histogramRounds += count;
        histogramWins += count * static_cast<int64_t>(wins);
    }
    if (t.roundsWithWins.size() != static_cast<size_t>(form->gamesPerRound) + 1 || histogramRounds != t.rounds ||
        histogramWins != t.enemyWins)
        return fault("a histogram that its rounds cannot have");
    // Match by match 0 <= W <= G <= games a match, so W <= W^2 <= WG <= G^2
    // and W^2 <= (games a match) W, G^2 <= (games a match) G.
    const MatchSums &s = t.matchSums;
    if (s.matches != t.matches || s.wins != t.enemyWins || s.games != t.games ||
        !within(s.winsSquared, s.wins, matchGames * s.wins) || !within(s.winsTimesGames, s.winsSquared, s.gamesSquared) ||
        !within(s.gamesSquared, s.games, matchGames * s.games))
        return fault("match sums that its matches cannot have");
    // A fixed-throw match's score X is its wins less its losses (or, in
    // Kaggle's form, -1, 0 or 1), |X| <= X^2 <= (its throws)^2; a decisive
    // form keeps none.
    const ScoreSums &x = t.scoreSums;
    const int64_t most = form->kind == FormKaggle ? 1 : matchGames;
    if (fixed ? x.matches != t.matches || !within(x.scores, -most * t.matches, most * t.matches) ||
                    !within(x.squares, x.scores < 0 ? -x.scores : x.scores, most * most * t.matches) ||
                    (form->kind == FormThrows && x.scores != t.enemyWins - t.playerWins)
              : x.matches != 0 || x.scores != 0 || x.squares != 0)
        return fault("score sums that its matches cannot have");
    // A match adds weight w to a resample: w times its points to its score
    // and w times its total, the same for every match of the form (a
    // decisive form's 2 (W + L + U), a fixed-throw form's 2 a throw or, in
    // Kaggle's form, 2 a match).
    const int64_t matchTotal = form->kind == FormKaggle ? 2 : 2 * matchGames;
    const int64_t maxTotal = MAX_POISSON_WEIGHT * matchTotal * t.matches;
    const ResampleSums &r = t.resamples;
    if (r.scores.size() != r.totals.size())
        return fault("resamples that its matches cannot have");
    for (size_t b = 0; b < r.totals.size(); ++b) {
        if (!within(r.totals[b], 0, maxTotal) || r.totals[b] % matchTotal != 0 || !within(r.scores[b], 0, r.totals[b]))
            return fault("resamples that its matches cannot have");
    }
    if (!within(t.leadingForfeits, 0, t.forfeits) || !within(t.trailingForfeits, 0, t.forfeits) ||
        (t.matches == 0 ? t.leadingForfeits != t.forfeits || t.trailingForfeits != t.forfeits
                        : t.leadingForfeits + t.trailingForfeits > t.forfeits))
        return fault("forfeits that do not add up");
    return true;
}
