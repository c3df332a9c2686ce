/*
 * Finds the strategies that a run has on both sides and builds the matrix of their scores against
 * each other. populationOf pairs each such player with the enemy of the same name, checks that
 * every pairing among them has points to share, and merges the two seats into one score. It then
 * does the same for each resample of the matches, and takes the intervals from those matrices.
 * When it returns false the population is only partly filled.
 */
#include "stats/population.h"

#include <algorithm>

#include "stats/text_cells.h"

bool isRoundRobin(const RunPlan &plan)
{
    if (plan.enemies.size() != plan.players.size())
        return false;
    for (size_t i = 0; i < plan.enemies.size(); ++i) {
        if (plan.enemies[i].name != plan.players[i].name)
            return false;
    }
    return true;
}

// The enemy named as the player is; the random enemy is the random player,
// drawing as it does.
static bool enemyOf(const RunPlan &plan, size_t player, size_t *enemy)
{
    // The first enemy of that name counts; without one, `enemy` keeps the value it had.
    for (size_t e = 0; e < plan.enemies.size(); ++e) {
        if (plan.enemies[e].name == plan.players[player].name) {
            *enemy = e;
            return true;
        }
    }
    return false;
}

std::vector<size_t> populationPlayers(const RunPlan &plan)
{
    std::vector<size_t> players;
    size_t enemy = 0;
    for (size_t p = 0; p < plan.players.size(); ++p) {
        if (enemyOf(plan, p, &enemy))
            players.push_back(p);
    }
    return players.size() >= 2 ? players : std::vector<size_t>();
}

double populationScale(const MatchForm *form)
{
    return form->kind == FormThrows ? 1000.0 : 100.0;
}

std::string populationUnit(const MatchForm *form)
{
    switch (form->kind) {
    case FormThrows:
        return "per 1000 throws";
    case FormKaggle:
        return "per 100 matches";
    default:
        return "per 100 games";
    }
}

bool populationOf(const RunPlan &plan, const std::vector<PairingTally> &tallies, Population *population,
                  std::string *why)
{
    *population = Population{};
    population->players = populationPlayers(plan);
    if (population->players.empty()) {
        *why = "no two strategies sit on both sides";
        return false;
    }
    const size_t n = population->players.size();
    const SideNames names = sideNames(plan.players);
    for (size_t p : population->players) {
        size_t e = 0;
        // The result needs no check, as populationPlayers kept only players that have such an
        // enemy.
        enemyOf(plan, p, &e);
        population->enemies.push_back(e);
        population->names.push_back(names.labels[p]);
    }
    const size_t players = plan.players.size();
    // The enemy's share of a pairing's points, and of each resample's.
    const auto tallyOf = [&](size_t i, size_t j) -> const PairingTally & {
        // The tallies lie enemy by enemy: with 4 players, enemy 2 against player 1 is at 2 * 4 + 1
        // = 9.
        return tallies[population->enemies[i] * players + population->players[j]];
    };
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            // A total of zero would make `share` below divide by zero. The diagonal is checked as
            // well, since it is computed like any other cell.
            if (pairingPoints(&plan.form, &tallyOf(i, j)).total == 0) {
                *why = population->names[i] + " against " + population->names[j] + " has no match played";
                return false;
            }
        }
    }
    const double scale = populationScale(&plan.form);
    const auto share = [&](const PairingTally &tally) {
        const MatchPoints points = pairingPoints(&plan.form, &tally);
        return static_cast<double>(points.points) / static_cast<double>(points.total);
    };
    population->scores.assign(n * n, 0.0);
    // Wins less losses are 2 * share - 1 for i as the enemy and 1 - 2 * share for i as the player,
    // where the share is j's; their mean is the difference of the shares. With shares of 0.60 and
    // 0.45 per 100 games, 20 and 10 average to 15. Hence v(j, i) is -v(i, j) and the diagonal is
    // 0.
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j)
            population->scores[i * n + j] = scale * (share(tallyOf(i, j)) - share(tallyOf(j, i)));
    }
    population->figures = populationFigures(population->scores, n);

    // Each resample's matrix, from the same resample of every pairing; one
    // with a pairing left without a match is passed over, as the ranking's.
    size_t resamples = tallyOf(0, 0).resamples.scores.size();
    // A pairing with fewer resamples limits them all, and one with none leaves the population
    // without intervals.
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j)
            resamples = std::min(resamples, tallyOf(i, j).resamples.scores.size());
    }
    std::vector<std::vector<double>> resampled;
    for (size_t b = 0; b < resamples; ++b) {
        std::vector<double> v(n * n, 0.0);
        bool whole = true;
        const auto resampledShare = [&](const PairingTally &tally) {
            const int64_t total = tally.resamples.totals[b];
            whole = whole && total > 0;
            return total > 0 ? static_cast<double>(tally.resamples.scores[b]) / static_cast<double>(total) : 0.0;
        };
        // `whole` can turn false in the middle of a row; the zeros standing in for missing shares
        // do no harm, as `v` is then dropped.
        for (size_t i = 0; i < n && whole; ++i) {
            for (size_t j = 0; j < n; ++j)
                v[i * n + j] = scale * (resampledShare(tallyOf(i, j)) - resampledShare(tallyOf(j, i)));
        }
        if (whole)
            resampled.push_back(std::move(v));
    }
    population->resampled = !resampled.empty();
    // This has to come before the move below, which takes the matrices out of `resampled`.
    if (population->resampled)
        population->intervals = populationIntervals(resampled, n, 0.95);
    population->resampledScores = std::move(resampled);
    return true;
}
