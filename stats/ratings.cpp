/*
 * Merges the two sides of the run into one list of strategies and turns the pairing tallies into
 * input for the Bradley-Terry and Nash solvers. ratingsOf fits the real table first and goes on
 * only if that fit succeeds, repeating it on each resample's table to get intervals. nashAverageOf
 * does the same with the population's score matrices. In both, a resample that gives no result is
 * still passed on as an empty or failed entry, so that it counts in the intervals.
 */
#include "stats/ratings.h"

#include <algorithm>

#include "figures/ranking.h"
#include "stats/text_cells.h"

std::vector<RatedStrategy> ratedStrategies(const RunPlan &plan)
{
    const SideNames enemies = sideNames(plan.enemies);
    const SideNames players = sideNames(plan.players);
    std::vector<RatedStrategy> strategies;
    for (size_t e = 0; e < plan.enemies.size(); ++e)
        strategies.push_back({enemies.labels[e], static_cast<int>(e), -1});
    for (size_t p = 0; p < plan.players.size(); ++p) {
        // Asking for an entry that has no player yet pairs duplicate names off one to one: with
        // enemies A, A and players A, A, the second player A skips the entry the first one took
        // and joins the second enemy.
        const auto same = std::find_if(strategies.begin(), strategies.end(), [&](const RatedStrategy &s) {
            return s.enemy >= 0 && s.player < 0 &&
                   plan.enemies[static_cast<size_t>(s.enemy)].name == plan.players[p].name;
        });
        if (same != strategies.end()) {
            same->player = static_cast<int>(p);
            same->name = players.labels[p];
        } else {
            strategies.push_back({players.labels[p], -1, static_cast<int>(p)});
        }
    }
    return strategies;
}

int strategyNamed(const RunPlan &plan, const std::vector<RatedStrategy> &strategies, const std::string &name)
{
    for (size_t i = 0; i < strategies.size(); ++i) {
        const RatedStrategy &s = strategies[i];
        // Either side's plan name will do as well as the shown label; where several strategies
        // fit, the first in the list is returned.
        const bool given = (s.enemy >= 0 && plan.enemies[static_cast<size_t>(s.enemy)].name == name) ||
                           (s.player >= 0 && plan.players[static_cast<size_t>(s.player)].name == name);
        if (s.name == name || given)
            return static_cast<int>(i);
    }
    return -1;
}

// Gives "A", "A and B" or "A, B and C".
static std::string namesOf(const std::vector<RatedStrategy> &strategies, const std::vector<int> &which)
{
    std::string text;
    for (size_t k = 0; k < which.size(); ++k)
        text += (k == 0 ? "" : k + 1 == which.size() ? " and " : ", ") +
                strategies[static_cast<size_t>(which[k])].name;
    return text;
}

static std::string whyNotRated(const Ratings &ratings)
{
    const BradleyTerryFit &fit = ratings.fit;
    switch (fit.estimate) {
    case RatingsWithoutGames:
        return namesOf(ratings.strategies, fit.withoutGames) + " played no game against another strategy";
    case RatingsUnbounded: {
        // The smaller of the two groups says it.
        const bool unbeaten = fit.unbeaten.size() <= fit.scoreless.size();
        const std::vector<int> &group = unbeaten ? fit.unbeaten : fit.scoreless;
        const int64_t others = static_cast<int64_t>(ratings.strategies.size() - group.size());
        return "the results do not connect: " + namesOf(ratings.strategies, group) +
               (unbeaten ? " never dropped a point to the other " : " never scored a point against the other ") +
               counted(others, "strategy", "strategies") + ", so no finite rating is the most likely";
    }
    default:
        return "the fit did not settle";
    }
}

bool ratingsOf(const RunPlan &plan, const std::vector<PairingTally> &tallies, const std::string &anchor,
               Ratings *ratings, std::string *why)
{
    *ratings = Ratings{};
    ratings->strategies = ratedStrategies(plan);
    const std::vector<RatedStrategy> &strategies = ratings->strategies;
    const int n = static_cast<int>(strategies.size());
    // A name that strategyNamed does not find falls back to the mean without a word, so a caller
    // that wants to report it has to check beforehand.
    ratings->anchor = anchor.empty() ? ANCHOR_AT_MEAN : strategyNamed(plan, strategies, anchor);
    if (ratings->anchor < 0)
        ratings->anchor = ANCHOR_AT_MEAN;
    // Which strategy each side's contender is.
    std::vector<int> ofEnemy(plan.enemies.size()), ofPlayer(plan.players.size());
    // Inverts the list, so that a tally's enemy and player indexes lead to their strategy; a
    // merged strategy is entered in both maps.
    for (int i = 0; i < n; ++i) {
        if (strategies[static_cast<size_t>(i)].enemy >= 0)
            ofEnemy[static_cast<size_t>(strategies[static_cast<size_t>(i)].enemy)] = i;
        if (strategies[static_cast<size_t>(i)].player >= 0)
            ofPlayer[static_cast<size_t>(strategies[static_cast<size_t>(i)].player)] = i;
    }
    // Takes the smallest count over all pairings, so that index b below exists in each tally.
    // Counts of 1000, 1000 and 0 give 0, and no intervals are made.
    size_t resamples = tallies.empty() ? 0 : tallies[0].resamples.scores.size();
    for (const PairingTally &tally : tallies) {
        const MatchPoints points = pairingPoints(&plan.form, &tally);
        // The points come in half-games, so 3 wins and a draw, 7 of 8, go in as 3.5 of 4.
        ratings->cells.push_back({ofEnemy[static_cast<size_t>(tally.enemy)],
                                  ofPlayer[static_cast<size_t>(tally.player)],
                                  static_cast<double>(points.points) / 2.0, static_cast<double>(points.total) / 2.0});
        resamples = std::min(resamples, tally.resamples.scores.size());
    }
    // Fitted before the checks below, because callers read the games and points even when no
    // ratings come out.
    ratings->fit = bradleyTerry(n, ratings->cells, ratings->anchor);
    if (n < 2) {
        *why = "one strategy alone has none to be rated against";
        return false;
    }
    if (ratings->fit.estimate != RatingsFitted) {
        *why = whyNotRated(*ratings);
        return false;
    }
    ratings->order = rankOrder(ratings->fit.elo);

    // The same fit to each resample's table: match i of every pairing
    // weighed alike.
    std::vector<std::vector<double>> resampled;
    // The copy keeps who meets whom; only points and totals are replaced below. That relies on
    // cells[k] having been made from tallies[k].
    std::vector<PairResult> cells = ratings->cells;
    for (size_t b = 0; b < resamples; ++b) {
        for (size_t k = 0; k < tallies.size(); ++k) {
            cells[k].points = static_cast<double>(tallies[k].resamples.scores[b]) / 2.0;
            cells[k].total = static_cast<double>(tallies[k].resamples.totals[b]) / 2.0;
        }
        BradleyTerryFit fit = bradleyTerry(n, cells, ratings->anchor);
        // An empty vector marks a resample without a finite fit, rather than shortening the list.
        resampled.push_back(fit.estimate == RatingsFitted ? std::move(fit.elo) : std::vector<double>());
    }
    ratings->resampled = !resampled.empty();
    if (ratings->resampled)
        ratings->intervals = ratingIntervals(n, resampled, ratings->order, 0.95, plan.matches);
    return true;
}

PopulationNash nashAverageOf(const RunPlan &plan, const Population &population)
{
    PopulationNash nash{};
    const int n = static_cast<int>(population.names.size());
    nash.equilibrium = maxEntropyNash(n, population.scores);
    if (nash.equilibrium.outcome != NashNotBuilt && !population.resampledScores.empty()) {
        std::vector<NashEquilibrium> resampled;
        for (const std::vector<double> &scores : population.resampledScores)
            resampled.push_back(maxEntropyNash(n, scores));
        // A resample that left a pairing without a match has no matrix: it
        // widens the intervals as one the solver failed on would.
        NashEquilibrium none{};
        none.outcome = NashSolverFailed;
        // With 1000 resamples planned and 940 score matrices, 60 failed entries are added; the max
        // keeps the call from ever cutting solved ones off.
        resampled.resize(std::max(resampled.size(), static_cast<size_t>(plan.resamples)), none);
        nash.resampled = true;
        nash.intervals = nashIntervals(n, resampled, 0.95, plan.matches);
    }
    // Comes after the last solve, the resamples' included.
    releaseNashSolver();
    return nash;
}
