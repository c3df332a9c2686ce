#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "figures/nash.h"

#define SKIP_WITHOUT_SOLVER()                                    \
    if (!nashSolverBuilt())                                      \
    GTEST_SKIP() << "this build has no linear programming library"

// The generalised rock-paper-scissors game: rock beats scissors by a,
// scissors beats paper by c, paper beats rock by b. Its one equilibrium
// is (c, b, a) / (a + b + c), against which rock scores a b - b a = 0,
// scissors -a c + c a = 0 and paper b c - c b = 0.
static std::vector<double> triangle(double a, double b, double c)
{
    return {0.0, a, -b, -a, 0.0, c, b, -c, 0.0};
}

static double entropyOf(const std::vector<double> &p)
{
    double sum = 0.0;
    for (double x : p)
        if (x > 0.0)
            sum -= x * log(x);
    return sum;
}

// Whether p is an equilibrium of the antisymmetric m: a mixture that no
// column gains against.
static void expectEquilibrium(int n, const std::vector<double> &m, const NashEquilibrium &found, const char *what)
{
    ASSERT_EQ(found.outcome, NashSolved) << what;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(found.weights[static_cast<size_t>(i)], 0.0) << what;
        sum += found.weights[static_cast<size_t>(i)];
    }
    EXPECT_NEAR(sum, 1.0, 1e-12) << what;
    for (int i = 0; i < n; ++i) {
        double average = 0.0;
        for (int j = 0; j < n; ++j)
            average += m[static_cast<size_t>(i * n + j)] * found.weights[static_cast<size_t>(j)];
        EXPECT_NEAR(found.averages[static_cast<size_t>(i)], average, 1e-12) << what << ", strategy " << i;
        EXPECT_LE(average, 1e-12) << what << ", strategy " << i;
        if (found.weights[static_cast<size_t>(i)] > 0.0) {
            EXPECT_NEAR(average, 0.0, 1e-12) << what << ", strategy " << i << " of the support";
        }
    }
}

TEST(MaxEntropyNashTest, GamesWhoseEquilibriumIsKnown)
{
    SKIP_WITHOUT_SOLVER();
    struct {
        const char *what;
        int n;
        std::vector<double> matrix;
        std::vector<double> weights;
        int freedom;
    } const cases[] = {
        {"rock, scissors, paper", 3, triangle(1.0, 1.0, 1.0), {1.0 / 3, 1.0 / 3, 1.0 / 3}, 0},
        {"a lopsided triangle", 3, triangle(1.0, 2.0, 5.0), {5.0 / 8, 2.0 / 8, 1.0 / 8}, 0},
        // A second rock: the two share rock's third evenly, the most
        // even of the line of equilibria that split it.
        {"rock twice",
         4,
         {0.0, 0.0, 1.0, -1.0, 0.0, 0.0, 1.0, -1.0, -1.0, -1.0, 0.0, 1.0, 1.0, 1.0, -1.0, 0.0},
         {1.0 / 6, 1.0 / 6, 1.0 / 3, 1.0 / 3},
         1},
        // All even: every mixture is an equilibrium, and the uniform one
        // has the most entropy.
        {"all even", 4, std::vector<double>(16, 0.0), {0.25, 0.25, 0.25, 0.25}, 3},
        // One strategy beats the others, who are a triangle among themselves.
        {"one above a triangle",
         4,
         {0.0, 1.0, -1.0, -0.5, -1.0, 0.0, 1.0, -0.5, 1.0, -1.0, 0.0, -0.5, 0.5, 0.5, 0.5, 0.0},
         {0.0, 0.0, 0.0, 1.0},
         0},
        // a and b tie; j loses to b by 1 and beats a by 2. The equilibria
        // are (x, 1 - x, 0) with j held to no gain: -2 x + (1 - x) >= 0, so
        // x <= 1/3. The entropy would have x = 1/2, so its maximum is on
        // the bound that j sets, where a strategy outside the support
        // holds the mixture in place: x = 1/3.
        {"held by a strategy outside the support",
         3,
         {0.0, 0.0, -2.0, 0.0, 0.0, 1.0, 2.0, -1.0, 0.0},
         {1.0 / 3, 2.0 / 3, 0.0},
         1},
        {"one strategy", 1, {0.0}, {1.0}, 0},
    };
    for (const auto &c : cases) {
        const NashEquilibrium found = maxEntropyNash(c.n, c.matrix);
        expectEquilibrium(c.n, c.matrix, found, c.what);
        ASSERT_EQ(found.weights.size(), c.weights.size()) << c.what;
        for (size_t i = 0; i < c.weights.size(); ++i)
            EXPECT_NEAR(found.weights[i], c.weights[i], 1e-12) << c.what << ", strategy " << i;
        EXPECT_EQ(found.freedom, c.freedom) << c.what;
    }
    EXPECT_EQ(maxEntropyNash(0, {}).outcome, NashSolved);
}

TEST(MaxEntropyNashTest, CopiesOfAStrategyShareItsWeightAndChangeNoAverage)
{
    SKIP_WITHOUT_SOLVER();
    // A lopsided triangle and a fourth strategy that every one of them
    // beats, then the same with scissors played three times over.
    const double a = 1.0, b = 2.0, c = 5.0;
    const std::vector<std::vector<double>> base = {
        {0.0, a, -b, 0.3}, {-a, 0.0, c, 0.2}, {b, -c, 0.0, 0.1}, {-0.3, -0.2, -0.1, 0.0}};
    const std::vector<int> copies = {0, 1, 1, 1, 2, 3};  // which base strategy each one is
    const int n = static_cast<int>(copies.size());
    std::vector<double> alone, copied;
    for (const auto &row : base)
        alone.insert(alone.end(), row.begin(), row.end());
    for (int i : copies)
        for (int j : copies)
            copied.push_back(base[static_cast<size_t>(i)][static_cast<size_t>(j)]);
    const NashEquilibrium one = maxEntropyNash(4, alone);
    const NashEquilibrium three = maxEntropyNash(n, copied);
    expectEquilibrium(4, alone, one, "alone");
    expectEquilibrium(n, copied, three, "copied");
    for (size_t k = 0; k < copies.size(); ++k) {
        const size_t original = static_cast<size_t>(copies[k]);
        const double share = original == 1 ? 3.0 : 1.0;
        EXPECT_NEAR(three.weights[k], one.weights[original] / share, 1e-12) << k;
        EXPECT_NEAR(three.averages[k], one.averages[original], 1e-12) << k;
    }
    EXPECT_NEAR(one.weights[0], c / (a + b + c), 1e-12);
    EXPECT_NEAR(one.averages[3], -(0.3 * c + 0.2 * b + 0.1 * a) / (a + b + c), 1e-12);
}

TEST(MaxEntropyNashTest, TheGameIsTheMatrixsAntisymmetricPartAtAnyScale)
{
    SKIP_WITHOUT_SOLVER();
    const std::vector<double> game = triangle(1.0, 2.0, 5.0);
    std::vector<double> measured(9);
    // A symmetric part added (what two seats measured apart differ by),
    // and the unit changed to a thousand times as large.
    const double symmetric[9] = {0.4, 0.1, -0.2, 0.1, -0.3, 0.05, -0.2, 0.05, 0.0};
    for (size_t k = 0; k < 9; ++k)
        measured[k] = 1000.0 * (game[k] + symmetric[k]);
    const NashEquilibrium found = maxEntropyNash(3, measured);
    ASSERT_EQ(found.outcome, NashSolved);
    const double expected[3] = {5.0 / 8, 2.0 / 8, 1.0 / 8};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(found.weights[i], expected[i], 1e-12);
        EXPECT_NEAR(found.averages[i], 0.0, 1e-9);
    }
}

TEST(MaxEntropyNashTest, RandomGamesWithManyEquilibriaGiveOneOfMostEntropy)
{
    SKIP_WITHOUT_SOLVER();
    // Small whole-number payoffs and copies make ties, so that many of
    // these games have sets of equilibria; a mixture of the answer with any
    // other equilibrium is one too, and has no more entropy.
    std::mt19937_64 random(42u);
    int withFreedom = 0;
    for (int game = 0; game < 300; ++game) {
        const int kinds = 3 + static_cast<int>(random() % 5);
        std::vector<int> of;
        for (int k = 0; k < kinds; ++k)
            of.push_back(k);
        for (int extra = static_cast<int>(random() % 4); extra > 0; --extra)
            of.push_back(static_cast<int>(random() % static_cast<uint64_t>(kinds)));
        const int n = static_cast<int>(of.size());
        std::vector<double> base(static_cast<size_t>(kinds * kinds), 0.0);
        for (int i = 0; i < kinds; ++i) {
            for (int j = i + 1; j < kinds; ++j) {
                const double v = static_cast<double>(static_cast<int>(random() % 5) - 2);
                base[static_cast<size_t>(i * kinds + j)] = v;
                base[static_cast<size_t>(j * kinds + i)] = -v;
            }
        }
        std::vector<double> m;
        for (int i : of)
            for (int j : of)
                m.push_back(base[static_cast<size_t>(i * kinds + j)]);
        const NashEquilibrium found = maxEntropyNash(n, m);
        expectEquilibrium(n, m, found, "random game");
        withFreedom += found.freedom > 0;
        // Other equilibria: the answer of the game with one copy's weight
        // moved onto another copy of the same kind.
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                if (i == j || of[static_cast<size_t>(i)] != of[static_cast<size_t>(j)])
                    continue;
                std::vector<double> other = found.weights;
                other[static_cast<size_t>(j)] += other[static_cast<size_t>(i)];
                other[static_cast<size_t>(i)] = 0.0;
                EXPECT_LE(entropyOf(other), entropyOf(found.weights) + 1e-12) << game;
                // Copies have equal weights at the maximum.
                EXPECT_NEAR(found.weights[static_cast<size_t>(i)], found.weights[static_cast<size_t>(j)], 1e-10) << game;
            }
        }
    }
    EXPECT_GT(withFreedom, 100);
}

// The published 43-bot table: each line ('ROW', 'COLUMN', VALUE).
static bool readPublishedTable(std::vector<std::string> *names, std::vector<double> *matrix)
{
    FILE *file = fopen(JANKEN_TEST_DATA "/openspiel-rrps-43.txt", "r");
    if (!file)
        return false;
    std::map<std::pair<std::string, std::string>, double> cells;
    std::map<std::string, int> index;
    char row[64], column[64];
    double value;
    while (fscanf(file, " ('%63[^']', '%63[^']', %lf)", row, column, &value) == 3) {
        cells[{row, column}] = value;
        index[row] = 0;
    }
    fclose(file);
    for (auto &entry : index) {
        entry.second = static_cast<int>(names->size());
        names->push_back(entry.first);
    }
    const size_t n = names->size();
    matrix->assign(n * n, NAN);
    for (const auto &cell : cells)
        (*matrix)[static_cast<size_t>(index[cell.first.first]) * n + static_cast<size_t>(index[cell.first.second])] =
            cell.second;
    return cells.size() == n * n;
}

TEST(MaxEntropyNashTest, ThePublishedFortyThreeBotTable)
{
    SKIP_WITHOUT_SOLVER();
    std::vector<std::string> names;
    std::vector<double> matrix;
    ASSERT_TRUE(readPublishedTable(&names, &matrix));
    ASSERT_EQ(names.size(), 43u);
    const NashEquilibrium found = maxEntropyNash(43, matrix);
    ASSERT_EQ(found.outcome, NashSolved);
    EXPECT_EQ(found.freedom, 0);
    // Found here, and found again by SciPy's linprog in the oracle test.
    const std::map<std::string, double> support = {
        {"greenberg", 0.004963075190672605}, {"iocainebot", 0.019710788185699865},
        {"markovbails", 0.04591217875027742}, {"randbot", 0.8917330131537154},
        {"shofar", 0.03768094471963476},
    };
    for (size_t i = 0; i < names.size(); ++i) {
        const auto in = support.find(names[i]);
        if (in == support.end())
            EXPECT_EQ(found.weights[i], 0.0) << names[i];
        else
            EXPECT_NEAR(found.weights[i], in->second, 1e-12) << names[i];
    }
}

TEST(AntisymmetricScoresTest, FromTheCellsOfEitherSeat)
{
    struct {
        const char *what;
        std::vector<PairResult> cells;
        bool complete;
        double v01;  // v(0, 1) when complete
    } const cases[] = {
        // 0 as first scores 0.8 of its games, 1 as first 0.4: s = 0.6 and
        // -0.2, v = (0.6 - (-0.2)) / 2.
        {"both seats", {{0, 1, 8.0, 10.0}, {1, 0, 2.0, 5.0}, {0, 2, 1.0, 2.0}, {1, 2, 1.0, 2.0}}, true, 0.4},
        {"one seat", {{1, 0, 2.0, 5.0}, {0, 2, 1.0, 2.0}, {2, 1, 1.0, 2.0}}, true, 0.2},
        // Cells against oneself or without games count for nothing.
        {"a pair never met",
         {{0, 1, 8.0, 10.0}, {1, 1, 3.0, 6.0}, {1, 2, 0.0, 0.0}, {0, 2, 1.0, 2.0}},
         false, 0.0},
    };
    for (const auto &c : cases) {
        std::vector<double> matrix;
        int missing[2] = {-1, -1};
        ASSERT_EQ(antisymmetricScores(3, c.cells, &matrix, missing), c.complete) << c.what;
        if (!c.complete) {
            EXPECT_EQ(missing[0], 1) << c.what;
            EXPECT_EQ(missing[1], 2) << c.what;
            continue;
        }
        EXPECT_DOUBLE_EQ(matrix[1], c.v01) << c.what;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(matrix[i * 4], 0.0) << c.what;
            for (size_t j = 0; j < 3; ++j)
                EXPECT_EQ(matrix[i * 3 + j], -matrix[j * 3 + i]) << c.what;
        }
    }
}

TEST(NashIntervalsTest, SupportSharesAndUnsolvedResamples)
{
    std::vector<NashEquilibrium> resampled;
    const double weights[4][2] = {{1.0, 0.0}, {0.5, 0.5}, {0.75, 0.25}, {0.0, 1.0}};
    for (const auto &w : weights)
        resampled.push_back({NashSolved, {w[0], w[1]}, {w[0] - 1.0, -w[0]}, 0});
    NashEquilibrium failed{};
    failed.outcome = NashSolverFailed;
    resampled.push_back(failed);
    // A million matches: the central share is the level to 1e-7.
    const NashIntervals found = nashIntervals(2, resampled, 0.2, 1000000);
    EXPECT_EQ(found.unsolved, 1);
    EXPECT_DOUBLE_EQ(found.inSupport[0], 0.75);
    EXPECT_DOUBLE_EQ(found.inSupport[1], 0.75);
    // The central fifth of (0, 0.5, 0.75, 1) and one resample beyond each
    // end: positions 1.6 of (-inf, 0, 0.5, 0.75, 1) and 2.4 of (0, 0.5, 0.75, 1, inf).
    EXPECT_NEAR(found.weights[0].low, 0.0 + 0.6 * 0.5, 1e-6);
    EXPECT_NEAR(found.weights[0].high, 0.75 + 0.4 * 0.25, 1e-6);
    EXPECT_NEAR(found.averages[1].low, -1.0 + 0.6 * 0.25, 1e-6);
}

TEST(MaxEntropyNashTest, ABuildWithoutTheSolverSaysSo)
{
    if (nashSolverBuilt())
        GTEST_SKIP() << "this build has its linear programming library";
    EXPECT_EQ(maxEntropyNash(3, triangle(1.0, 1.0, 1.0)).outcome, NashNotBuilt);
}
