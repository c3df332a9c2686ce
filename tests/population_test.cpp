#include "figures/population.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "figures/bootstrap.h"

// The population figures against a published table, by hand on small
// populations, and the coverage of their intervals in a simulation.

struct PublishedTable {
    std::vector<std::string> bots;
    std::vector<double> v;  // row by row
};

// The published cross-table: ('ROW', 'COLUMN', VALUE) a line.
static PublishedTable readPublishedTable()
{
    PublishedTable table;
    FILE *file = fopen(JANKEN_TEST_DATA "/openspiel-rrps-43.txt", "r");
    if (file == nullptr)
        return table;
    std::map<std::pair<std::string, std::string>, double> values;
    char line[256];
    while (fgets(line, sizeof line, file) != nullptr) {
        char row[64], column[64];
        double value = 0.0;
        if (sscanf(line, " ('%63[^']', '%63[^']', %lf)", row, column, &value) != 3)
            continue;
        values[{row, column}] = value;
        if (std::find(table.bots.begin(), table.bots.end(), row) == table.bots.end())
            table.bots.push_back(row);
    }
    fclose(file);
    std::sort(table.bots.begin(), table.bots.end());
    for (const std::string &row : table.bots) {
        for (const std::string &column : table.bots)
            table.v.push_back(values.at({row, column}));
    }
    return table;
}

static size_t indexOf(const PublishedTable &table, const char *bot)
{
    return static_cast<size_t>(std::find(table.bots.begin(), table.bots.end(), bot) - table.bots.begin());
}

TEST(PopulationFiguresTest, GiveThePublishedFiguresOfTheFortyThreeBots)
{
    const PublishedTable table = readPublishedTable();
    ASSERT_EQ(table.bots.size(), 43u);
    ASSERT_EQ(table.v.size(), 43u * 43u);
    const PopulationFigures f = populationFigures(table.v, table.bots.size());
    struct Expected {
        const char *bot;
        double returned, exploitability, aggregate;
        const char *worst;
    };
    // Lanctot et al. (2023), from the same table.
    const Expected cases[] = {
        {"greenberg", 288.153, 3.648, 284.505, "shofar"},
        {"iocainebot", 255.003, 5.006, 249.997, nullptr},
    };
    for (const Expected &c : cases) {
        const size_t i = indexOf(table, c.bot);
        ASSERT_LT(i, table.bots.size()) << c.bot;
        EXPECT_NEAR(f.returns[i], c.returned, 5e-4) << c.bot;
        EXPECT_NEAR(f.exploitability[i], c.exploitability, 5e-4) << c.bot;
        EXPECT_NEAR(f.aggregate[i], c.aggregate, 5e-4) << c.bot;
        if (c.worst != nullptr) {
            EXPECT_EQ(table.bots[f.worstOpponent[i]], c.worst);
        }
    }
    EXPECT_EQ(f.dominance.size(), 6u);
    // greenberg has the best aggregate of them all.
    const size_t best = static_cast<size_t>(std::max_element(f.aggregate.begin(), f.aggregate.end()) -
                                            f.aggregate.begin());
    EXPECT_EQ(table.bots[best], "greenberg");
}

TEST(PopulationFiguresTest, ReadRockPaperScissorsAsOneCycleWithNothingDominated)
{
    // rock, scissors, paper: each beats the next by a whole point.
    const std::vector<double> v = {0, 1, -1, -1, 0, 1, 1, -1, 0};
    const PopulationFigures f = populationFigures(v, 3);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(f.returns[i], 0.0);
        EXPECT_DOUBLE_EQ(f.exploitability[i], 1.0);
        EXPECT_DOUBLE_EQ(f.aggregate[i], -1.0);
        EXPECT_EQ(f.worstOpponent[i], (i + 2) % 3);  // paper beats rock
    }
    EXPECT_TRUE(f.dominance.empty());
    EXPECT_EQ(f.triples, 1u);
    EXPECT_EQ(f.cyclicTriads, 1u);
    EXPECT_DOUBLE_EQ(f.cyclicShare, 1.0);
}

TEST(PopulationFiguresTest, ReadATransitiveOrderAsDominanceWithoutCycles)
{
    // Strength 3, 2, 1, 0: v(i, j) = strength i - strength j.
    const size_t n = 4;
    std::vector<double> v(n * n);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j)
            v[i * n + j] = static_cast<double>(j) - static_cast<double>(i);
    }
    const PopulationFigures f = populationFigures(v, n);
    EXPECT_EQ(f.dominance.size(), 6u);  // every stronger over every weaker
    for (const auto &pair : f.dominance)
        EXPECT_LT(pair.first, pair.second);
    EXPECT_EQ(f.cyclicTriads, 0u);
    EXPECT_EQ(f.triples, 4u);
    // The strongest is beaten by none; the weakest loses 3 to the strongest.
    EXPECT_DOUBLE_EQ(f.exploitability[0], 0.0);
    EXPECT_EQ(f.worstOpponent[0], 0u);
    EXPECT_DOUBLE_EQ(f.exploitability[3], 3.0);
    EXPECT_EQ(f.worstOpponent[3], 0u);
    EXPECT_DOUBLE_EQ(f.returns[0], 1.5);
    EXPECT_DOUBLE_EQ(f.aggregate[3], -1.5 - 3.0);
}

TEST(PopulationFiguresTest, CountTiesAsNeitherBeatingNorDominating)
{
    // Two copies of one strategy beside a third: even with each other, so
    // neither dominates the other, and no triple is a cycle.
    const std::vector<double> v = {0, 0, 2, 0, 0, 2, -2, -2, 0};
    const PopulationFigures f = populationFigures(v, 3);
    ASSERT_EQ(f.dominance.size(), 2u);
    EXPECT_EQ(f.dominance[0].second, 2u);
    EXPECT_EQ(f.dominance[1].second, 2u);
    EXPECT_EQ(f.cyclicTriads, 0u);
    EXPECT_DOUBLE_EQ(f.exploitability[0], 0.0);
}

// Coverage: a population of four strategies whose every seating has a
// known mean share, matches drawn around it; each run's figures and their
// bootstrap intervals as the program makes them, from the Poisson weights
// of the match index shared by every pairing.
TEST(PopulationIntervalsTest, CoverTheTrueFiguresNinetyFivePercentOfTheTime)
{
    const size_t n = 4;
    // The enemy's mean share in each seating (row the enemy): a cycle
    // among the first three and a weak fourth, every worst match clear.
    const double share[4][4] = {
        {0.50, 0.62, 0.40, 0.70},
        {0.36, 0.50, 0.63, 0.72},
        {0.61, 0.38, 0.50, 0.66},
        {0.32, 0.27, 0.35, 0.50},
    };
    const double SCALE = 100.0;
    std::vector<double> truth(n * n);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j)
            truth[i * n + j] = SCALE * (share[i][j] - share[j][i]);
    }
    const PopulationFigures expected = populationFigures(truth, n);
    const int RUNS = 800;
    const int MATCHES = 100;
    const int RESAMPLES = 1000;  // as the program draws them
    const int GAMES = 60;  // points a match, out of twice as many
    std::mt19937_64 random(20261225);
    std::uniform_real_distribution<double> jitter(-0.12, 0.12);
    int covered[3] = {0, 0, 0};
    int intervals = 0;
    std::vector<uint8_t> weights(static_cast<size_t>(MATCHES) * RESAMPLES);
    for (int run = 0; run < RUNS; ++run) {
        const uint64_t seed = bootstrapSeed(static_cast<uint32_t>(run));
        for (int m = 0; m < MATCHES; ++m)
            poissonWeights(seed, m, RESAMPLES, &weights[static_cast<size_t>(m) * RESAMPLES]);
        std::vector<double> points(n * n, 0.0);
        std::vector<std::vector<double>> resampledPoints(RESAMPLES, std::vector<double>(n * n, 0.0));
        std::vector<double> resampledTotals(RESAMPLES, 0.0);
        for (int m = 0; m < MATCHES; ++m) {
            for (int b = 0; b < RESAMPLES; ++b)
                resampledTotals[static_cast<size_t>(b)] += weights[static_cast<size_t>(m) * RESAMPLES + b];
        }
        for (size_t cell = 0; cell < n * n; ++cell) {
            const double mean = share[cell / n][cell % n];
            for (int m = 0; m < MATCHES; ++m) {
                // A match's own rate varies about the mean, more than a
                // binomial's would.
                std::binomial_distribution<int> games(GAMES, std::min(1.0, std::max(0.0, mean + jitter(random))));
                const double matchShare = games(random) / static_cast<double>(GAMES);
                points[cell] += matchShare;
                for (int b = 0; b < RESAMPLES; ++b)
                    resampledPoints[static_cast<size_t>(b)][cell] +=
                        weights[static_cast<size_t>(m) * RESAMPLES + b] * matchShare;
            }
        }
        const auto matrix = [&](const std::vector<double> &sums, double total) {
            std::vector<double> v(n * n);
            for (size_t i = 0; i < n; ++i) {
                for (size_t j = 0; j < n; ++j)
                    v[i * n + j] = SCALE * (sums[i * n + j] - sums[j * n + i]) / total;
            }
            return v;
        };
        std::vector<std::vector<double>> resampled;
        for (int b = 0; b < RESAMPLES; ++b) {
            if (resampledTotals[static_cast<size_t>(b)] > 0)
                resampled.push_back(matrix(resampledPoints[static_cast<size_t>(b)], resampledTotals[static_cast<size_t>(b)]));
        }
        const PopulationIntervals found = populationIntervals(resampled, n, 0.95);
        for (size_t i = 0; i < n; ++i) {
            const Interval *figures[3] = {&found.returns[i], &found.exploitability[i], &found.aggregate[i]};
            const double truths[3] = {expected.returns[i], expected.exploitability[i], expected.aggregate[i]};
            for (int k = 0; k < 3; ++k)
                covered[k] += figures[k]->low <= truths[k] && truths[k] <= figures[k]->high;
        }
        intervals += static_cast<int>(n);
    }
    const char *names[3] = {"return", "exploitability", "aggregate"};
    for (int k = 0; k < 3; ++k) {
        const double coverage = static_cast<double>(covered[k]) / intervals;
        EXPECT_GE(coverage, 0.93) << names[k];
        EXPECT_LE(coverage, 0.97) << names[k];
    }
}
