/*
 * Boils each enemy's tallies against the field down to one pooled share with an interval, then
 * sorts the enemies by that share. standingOf finds an enemy's cells by position, which works only
 * while the tallies and figures.pairings both run enemy by enemy in plan order, with one enemy's
 * players side by side. rankEnemies passes shares and intervals on as parallel arrays and joins
 * the order and the rank ranges back together by index.
 */
#include "stats/ranking.h"

#include "figures/bootstrap.h"

static EnemyStanding standingOf(const RunPlan &plan, const std::vector<PairingTally> &tallies,
                                const TableFigures &figures, size_t enemy)
{
    EnemyStanding standing = {};
    standing.enemy = enemy;
    const size_t players = plan.players.size();
    int64_t score = 0;
    int64_t total = 0;
    std::vector<const ResampleSums *> resamples;
    double lowest = 2.0;
    for (size_t p = 0; p < players; ++p) {
        const PairingTally &tally = tallies[enemy * players + p];
        const PairingFigures &f = figures.pairings[enemy * players + p];
        const MatchPoints points = pairingPoints(&plan.form, &tally);
        score += points.points;
        total += points.total;
        if (!tally.resamples.scores.empty())
            resamples.push_back(&tally.resamples);
        if (tally.games == 0)
            continue;
        // With cells of 0.40 (no loss), 0.45 (loss), 0.42 (loss) and 0.30 (no loss) in turn, the
        // pick goes from 0.40 to 0.45 to 0.42 and stays there.
        const bool loss = f.verdict == VerdictLoses;
        // A cell shown to be a loss outranks any lower cell that is not.
        if ((loss && !standing.exploited) || ((loss || !standing.exploited) && f.cell.rate < lowest)) {
            standing.exploited = standing.exploited || loss;
            standing.hasLowest = true;
            standing.lowestPlayer = p;
            lowest = f.cell.rate;
        }
    }
    standing.played = total > 0;
    standing.mean = standing.played ? static_cast<double>(score) / static_cast<double>(total) : 0.0;
    standing.interval = {standing.mean, standing.mean};
    // One player without resamples is enough to leave the interval at the bare mean: ratios over
    // part of the field would describe another share than the mean does.
    if (resamples.size() == players) {
        const std::vector<double> ratios = resampledRatios(resamples);
        standing.resampled = !ratios.empty();
        if (standing.resampled)
            standing.interval = percentileInterval(ratios, 0.95);
    }
    return standing;
}

std::vector<EnemyStanding> rankEnemies(const RunPlan &plan, const std::vector<PairingTally> &tallies,
                                       const TableFigures &figures)
{
    std::vector<EnemyStanding> played;
    std::vector<EnemyStanding> unplayed;
    for (size_t e = 0; e < plan.enemies.size(); ++e) {
        const EnemyStanding standing = standingOf(plan, tallies, figures, e);
        (standing.played ? played : unplayed).push_back(standing);
    }
    std::vector<double> means;
    std::vector<Interval> intervals;
    for (const EnemyStanding &standing : played) {
        means.push_back(standing.mean);
        intervals.push_back(standing.interval);
    }
    const std::vector<RankRange> ranges = rankRanges(means, intervals);
    std::vector<EnemyStanding> ranked;
    for (size_t index : rankOrder(means)) {
        ranked.push_back(played[index]);
        ranked.back().ranks = ranges[index];
    }
    // Kept out of the ranking above, since their mean of 0.0 is a filler and would read as a lost
    // field.
    ranked.insert(ranked.end(), unplayed.begin(), unplayed.end());
    return ranked;
}

std::string rankRangeText(RankRange ranks)
{
    return ranks.best == ranks.worst ? std::to_string(ranks.best)
                                     : std::to_string(ranks.best) + "-" + std::to_string(ranks.worst);
}
