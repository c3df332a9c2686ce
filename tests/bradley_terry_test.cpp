#include <gtest/gtest.h>
#include <math.h>

#include <random>
#include <vector>

#include "figures/bootstrap.h"
#include "figures/bradley_terry.h"
#include "figures/ranking.h"

// A uniform double from the portable Mersenne twister, so that the
// simulations below are the same under every standard library.
static double uniform(std::mt19937_64 *random)
{
    return static_cast<double>((*random)() >> 11) * (1.0 / 9007199254740992.0);
}

static double expectedShare(double eloDifference)
{
    return 1.0 / (1.0 + pow(10.0, -eloDifference / 400.0));
}

// Every ordered pair once, each cell scoring exactly what the model says.
static std::vector<PairResult> modelTable(const std::vector<double> &elo, double games)
{
    std::vector<PairResult> cells;
    for (size_t i = 0; i < elo.size(); ++i)
        for (size_t j = 0; j < elo.size(); ++j)
            if (i != j)
                cells.push_back({static_cast<int>(i), static_cast<int>(j), games * expectedShare(elo[i] - elo[j]), games});
    return cells;
}

TEST(BradleyTerryTest, TwoStrategiesRateByTheLogOfTheirOdds)
{
    // With one pair the likelihood's maximum is where the predicted share
    // is the observed one: a difference of 400 log10(p / (n - p)).
    struct {
        std::vector<PairResult> cells;
        double difference;  // first's rating less second's
    } const cases[] = {
        {{{0, 1, 75.0, 100.0}}, 400.0 * log10(3.0)},
        {{{0, 1, 10.0, 100.0}}, 400.0 * log10(1.0 / 9.0)},
        // Half points, and both seats adding up: 7.5 + 12 of 10 + 20.
        {{{0, 1, 7.5, 10.0}, {1, 0, 8.0, 20.0}}, 400.0 * log10(19.5 / 10.5)},
        // Even, and a cell of each strategy against itself left out.
        {{{0, 1, 50.0, 100.0}, {0, 0, 90.0, 100.0}, {1, 1, 3.0, 100.0}}, 0.0},
        // So near a sweep that the first Newton steps overshoot.
        {{{0, 1, 999.5, 1000.0}}, 400.0 * log10(999.5 / 0.5)},
    };
    for (const auto &c : cases) {
        const BradleyTerryFit fit = bradleyTerry(2, c.cells, ANCHOR_AT_MEAN);
        ASSERT_EQ(fit.estimate, RatingsFitted);
        EXPECT_NEAR(fit.elo[0], c.difference / 2.0, 1e-9);
        EXPECT_NEAR(fit.elo[1], -c.difference / 2.0, 1e-9);
        const BradleyTerryFit anchored = bradleyTerry(2, c.cells, 1);
        EXPECT_NEAR(anchored.elo[0], c.difference, 1e-9);
        EXPECT_EQ(anchored.elo[1], 0.0);
    }
}

TEST(BradleyTerryTest, RecoversTheRatingsOfATableMadeByTheModel)
{
    const std::vector<double> truth = {-700.0, -310.0, -5.5, 0.0, 120.25, 894.0};
    double mean = 0.0;
    for (double r : truth)
        mean += r / static_cast<double>(truth.size());
    const std::vector<PairResult> cells = modelTable(truth, 250.0);
    const BradleyTerryFit fit = bradleyTerry(static_cast<int>(truth.size()), cells, ANCHOR_AT_MEAN);
    ASSERT_EQ(fit.estimate, RatingsFitted);
    const BradleyTerryFit anchored = bradleyTerry(static_cast<int>(truth.size()), cells, 4);
    for (size_t i = 0; i < truth.size(); ++i) {
        EXPECT_NEAR(fit.elo[i], truth[i] - mean, 1e-8) << i;
        EXPECT_NEAR(anchored.elo[i], truth[i] - truth[4], 1e-8) << i;
    }
    // It fits exactly: every cell predicted, no deviance.
    EXPECT_EQ(fit.cells, 30);
    EXPECT_EQ(fit.cellsWithinTolerance, 30);
    EXPECT_EQ(fit.degreesOfFreedom, 25);
    EXPECT_NEAR(fit.deviance, 0.0, 1e-8);
    EXPECT_FALSE(fit.tooIntransitive);
    for (size_t c = 0; c < cells.size(); ++c)
        EXPECT_NEAR(fit.predicted[c], cells[c].points / cells[c].total, 1e-12) << c;
}

TEST(BradleyTerryTest, GamesAndPointsAreEachStrategysAgainstTheOthers)
{
    const std::vector<PairResult> cells = {
        {0, 1, 3.5, 10.0}, {1, 2, 6.0, 8.0}, {2, 0, 1.0, 4.0}, {1, 1, 2.0, 4.0}, {2, 1, 0.0, 0.0},
    };
    const BradleyTerryFit fit = bradleyTerry(3, cells, ANCHOR_AT_MEAN);
    EXPECT_EQ(fit.games, (std::vector<double>{14.0, 18.0, 12.0}));
    EXPECT_EQ(fit.points, (std::vector<double>{6.5, 12.5, 3.0}));
    ASSERT_EQ(fit.estimate, RatingsFitted);
    EXPECT_EQ(fit.cells, 3);
    EXPECT_TRUE(isnan(fit.predicted[3]));  // against itself
    EXPECT_TRUE(isnan(fit.predicted[4]));  // no game
}

TEST(BradleyTerryTest, RefusesWhereNoFiniteRatingIsTheMostLikely)
{
    struct {
        const char *what;
        int strategies;
        std::vector<PairResult> cells;
        RatingEstimate estimate;
        std::vector<int> unbeaten, scoreless, withoutGames;
    } const cases[] = {
        {"one never dropped a point",
         3, {{0, 1, 10.0, 10.0}, {0, 2, 5.0, 5.0}, {1, 2, 4.0, 8.0}}, RatingsUnbounded, {0}, {1, 2}, {}},
        {"one never scored",
         3, {{0, 1, 3.0, 10.0}, {1, 0, 6.0, 10.0}, {2, 0, 0.0, 5.0}, {1, 2, 5.0, 5.0}}, RatingsUnbounded, {0, 1}, {2}, {}},
        {"two groups, one above the other",
         4,
         {{0, 1, 5.0, 10.0}, {2, 3, 2.0, 10.0}, {0, 2, 10.0, 10.0}, {3, 1, 0.0, 10.0}},
         RatingsUnbounded, {0, 1}, {2, 3}, {}},
        {"a chain: the top and the bottom named",
         3, {{0, 1, 10.0, 10.0}, {1, 2, 10.0, 10.0}}, RatingsUnbounded, {0}, {2}, {}},
        {"one played no one", 3, {{0, 1, 5.0, 10.0}, {2, 2, 5.0, 10.0}}, RatingsWithoutGames, {}, {}, {2}},
        {"one played only games with nothing in them", 3, {{0, 1, 5.0, 10.0}, {0, 2, 0.0, 0.0}}, RatingsWithoutGames, {}, {}, {2}},
    };
    for (const auto &c : cases) {
        const BradleyTerryFit fit = bradleyTerry(c.strategies, c.cells, ANCHOR_AT_MEAN);
        EXPECT_EQ(fit.estimate, c.estimate) << c.what;
        EXPECT_EQ(fit.unbeaten, c.unbeaten) << c.what;
        EXPECT_EQ(fit.scoreless, c.scoreless) << c.what;
        EXPECT_EQ(fit.withoutGames, c.withoutGames) << c.what;
        EXPECT_TRUE(fit.elo.empty()) << c.what;
    }
    // A drawn or undecided game is half a point to each side, so a pair
    // that only draws has scored against each other: these are rated.
    const std::vector<PairResult> drawn = {{0, 1, 5.0, 10.0}, {1, 2, 10.0, 10.0}, {2, 0, 10.0, 10.0}};
    EXPECT_EQ(bradleyTerry(3, drawn, ANCHOR_AT_MEAN).estimate, RatingsFitted);
}

TEST(BradleyTerryTest, ACircleOfSweepsRatesAllAlikeAndSaysItIsTooIntransitive)
{
    // Rock beats scissors beats paper beats rock, every game.
    const std::vector<PairResult> cells = {{0, 1, 100.0, 100.0}, {1, 2, 100.0, 100.0}, {2, 0, 100.0, 100.0}};
    const BradleyTerryFit fit = bradleyTerry(3, cells, ANCHOR_AT_MEAN);
    ASSERT_EQ(fit.estimate, RatingsFitted);
    for (double r : fit.elo)
        EXPECT_NEAR(r, 0.0, 1e-9);
    EXPECT_EQ(fit.cellsWithinTolerance, 0);
    EXPECT_TRUE(fit.tooIntransitive);
    // Each cell is 100 games at one half predicted: 2 * 100 ln 2.
    EXPECT_NEAR(fit.deviance, 3 * 200.0 * log(2.0), 1e-9);
    EXPECT_EQ(fit.degreesOfFreedom, 1);
}

TEST(BradleyTerryTest, TheWorstCellAndTheTolerance)
{
    // Four even strategies but for one cell 30 points off even: the fit
    // moves the two a little apart, and misses that cell alone.
    std::vector<PairResult> cells = modelTable({0.0, 0.0, 0.0, 0.0}, 1000.0);
    cells[1].points += 300.0;
    const BradleyTerryFit fit = bradleyTerry(4, cells, ANCHOR_AT_MEAN);
    ASSERT_EQ(fit.estimate, RatingsFitted);
    EXPECT_EQ(fit.worstCell, 1u);
    int64_t within = 0;
    double worst = 0.0;
    for (size_t c = 0; c < cells.size(); ++c) {
        const double miss = fabs(cells[c].points / cells[c].total - fit.predicted[c]);
        within += miss <= RATING_CELL_TOLERANCE;
        worst = std::max(worst, miss);
    }
    EXPECT_EQ(fit.cellsWithinTolerance, within);
    EXPECT_EQ(worst, fabs(cells[1].points / cells[1].total - fit.predicted[1]));
    // One cell of twelve missed: not too intransitive, at 90%.
    EXPECT_EQ(within, 11);
    EXPECT_FALSE(fit.tooIntransitive);
    cells[5].points += 300.0;
    cells[10].points -= 300.0;
    EXPECT_TRUE(bradleyTerry(4, cells, ANCHOR_AT_MEAN).tooIntransitive);
}

// Round robins of simulated matches of `games` games between strategies of
// known ratings, every match a fresh draw from the model.
struct SimulatedRoundRobin {
    std::vector<PairResult> cells;
    std::vector<std::vector<double>> matchPoints;  // per cell, per match
};

static SimulatedRoundRobin simulateRoundRobin(std::mt19937_64 *random, const std::vector<double> &elo, int matches,
                                              int games)
{
    SimulatedRoundRobin table;
    for (size_t i = 0; i < elo.size(); ++i) {
        for (size_t j = 0; j < elo.size(); ++j) {
            if (i == j)
                continue;
            const double share = expectedShare(elo[i] - elo[j]);
            std::vector<double> points(static_cast<size_t>(matches));
            double sum = 0.0;
            for (double &p : points) {
                int wins = 0;
                for (int g = 0; g < games; ++g)
                    wins += uniform(random) < share;
                p = wins;
                sum += wins;
            }
            table.cells.push_back({static_cast<int>(i), static_cast<int>(j), sum, static_cast<double>(matches) * games});
            table.matchPoints.push_back(points);
        }
    }
    return table;
}

TEST(BradleyTerryTest, SamplingNoiseAloneDoesNotMakeATransitivePopulationLookIntransitive)
{
    // 300 games a cell, one match of janken's ten rounds of 30: a cell's
    // share has a standard error of at most 2.9 points, so a miss of 10
    // points is 3.5 of them, about 1 cell in 2000 at an even pairing.
    std::mt19937_64 random(20260101u);
    int64_t cells = 0, missed = 0, warned = 0;
    for (int population = 0; population < 200; ++population) {
        std::vector<double> elo(8);
        for (double &r : elo)
            r = 600.0 * uniform(&random) - 300.0;
        const SimulatedRoundRobin table = simulateRoundRobin(&random, elo, 1, 300);
        const BradleyTerryFit fit = bradleyTerry(8, table.cells, ANCHOR_AT_MEAN);
        ASSERT_EQ(fit.estimate, RatingsFitted);
        cells += fit.cells;
        missed += fit.cells - fit.cellsWithinTolerance;
        warned += fit.tooIntransitive;
    }
    EXPECT_EQ(warned, 0);
    EXPECT_LT(static_cast<double>(missed), 0.002 * static_cast<double>(cells)) << missed << " of " << cells;
}

TEST(BradleyTerryTest, IntervalsFromTheMatchBootstrapCoverTheTrueRatings)
{
    // Six strategies of known ratings, 10 or 40 matches of 30 games a cell
    // in both seats; 1000 Poisson resamples of the match index, each match
    // index weighed alike in every cell, as janken-stats resamples. 300
    // runs give 1800 intervals: 95% coverage has a standard error of about
    // half a point there. These cover 95.9% and 95.3%; the plain
    // percentile interval covered 91% at 10 matches and 93.6% at 40.
    const std::vector<double> truth = {-250.0, -120.0, -40.0, 30.0, 130.0, 250.0};
    const int GAMES = 30, RESAMPLES = 1000, RUNS = 300;
    for (const int matches : {10, 40}) {
        std::mt19937_64 random(1767225600u + static_cast<unsigned>(matches));
        int64_t covered = 0, intervals = 0;
        double strongestAboveNext = 0.0;
        std::vector<std::vector<double>> resampledElo(RESAMPLES);
        for (int run = 0; run < RUNS; ++run) {
            const SimulatedRoundRobin table = simulateRoundRobin(&random, truth, matches, GAMES);
            const uint64_t seed = bootstrapSeed(static_cast<uint32_t>(run));
            std::vector<PairResult> resampled = table.cells;
            for (int b = 0; b < RESAMPLES; ++b) {
                for (PairResult &cell : resampled)
                    cell.points = cell.total = 0.0;
                for (int m = 0; m < matches; ++m) {
                    const double w = poissonWeight(seed, b, m);
                    for (size_t c = 0; c < resampled.size(); ++c) {
                        resampled[c].points += w * table.matchPoints[c][static_cast<size_t>(m)];
                        resampled[c].total += w * GAMES;
                    }
                }
                // At 10 matches one resample in 22,000 weighs every match 0.
                const BradleyTerryFit fit = bradleyTerry(6, resampled, ANCHOR_AT_MEAN);
                resampledElo[static_cast<size_t>(b)] = fit.estimate == RatingsFitted ? fit.elo : std::vector<double>();
            }
            const BradleyTerryFit fit = bradleyTerry(6, table.cells, ANCHOR_AT_MEAN);
            ASSERT_EQ(fit.estimate, RatingsFitted);
            const RatingIntervals found = ratingIntervals(6, resampledElo, rankOrder(fit.elo), 0.95, matches);
            for (size_t i = 0; i < truth.size(); ++i) {
                covered += found.elo[i].low <= truth[i] && truth[i] <= found.elo[i].high;
                ++intervals;
            }
            strongestAboveNext += found.strongerThanNext[5];
        }
        const double coverage = static_cast<double>(covered) / static_cast<double>(intervals);
        EXPECT_NEAR(coverage, 0.95, 0.02) << matches << " matches";
        // The strongest is 120 Elo above the next, three standard errors
        // at 10 matches: the resamples nearly always rate it higher.
        EXPECT_GT(strongestAboveNext / RUNS, 0.97) << matches << " matches";
    }
}

TEST(RatingIntervalsTest, LikelihoodOfSuperiorityAndResamplesWithoutRatings)
{
    // Four resamples of two strategies, one without ratings.
    const std::vector<std::vector<double>> resampled = {{10.0, -10.0}, {-5.0, 5.0}, {}, {3.0, 3.0}};
    const RatingIntervals found = ratingIntervals(2, resampled, {0, 1}, 0.5, 1000000);
    EXPECT_EQ(found.withoutRatings, 1);
    // Above once, below once, tied once: one half of the three rated.
    EXPECT_DOUBLE_EQ(found.strongerThanNext[0], 0.5);
    EXPECT_TRUE(isnan(found.strongerThanNext[1]));
    // The central half of four values with one of them missing: the low
    // end as if it lay below all, the high as if above all.
    EXPECT_EQ(found.elo[0].low, percentileIntervalWidened({10.0, -5.0, 3.0}, 1, 0.5).low);
    EXPECT_LT(found.elo[0].low, percentileInterval({10.0, -5.0, 3.0}, 0.5).low);
    EXPECT_GT(found.elo[0].high, percentileInterval({10.0, -5.0, 3.0}, 0.5).high);
}
