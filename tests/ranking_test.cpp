// The cross-table's adjusted marks and its ranking, on the real engine
// over many seeds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/contender.h"
#include "stats/pairing_figures.h"
#include "stats/ranking.h"
#include "stats/run.h"

static RunPlan tablePlan(const char *enemies, const char *players, int64_t matches, int32_t resamples)
{
    RunPlan plan;
    std::string error;
    EXPECT_TRUE(addContenders(enemies, EnemySide, &plan.enemies, &error)) << error;
    EXPECT_TRUE(addContenders(players, PlayerSide, &plan.players, &error)) << error;
    plan.matches = matches;
    plan.form.rounds = 10;
    plan.form.gamesPerRound = 30;
    plan.resamples = resamples;
    return plan;
}

// A cell with the random enemy or the random player is exactly even. In a
// table of nine cells, five of them so and four far from even, the marks
// adjusted for the table must show a false + or - on an even cell in at
// most about 5% of runs; each cell alone at 95% shows one in about
// 1 - 0.95^5 = 23%.
TEST(AdjustedMarksTest, AFalseMarkInAtMostOneTableInTwenty)
{
    const int RUNS = 1000;
    RunPlan plan = tablePlan("1,2,5", "random,rock,markov", 100, 0);
    int falseAdjusted = 0;
    int falseUnadjusted = 0;
    int trueMarks = 0;
    for (int run = 0; run < RUNS; ++run) {
        plan.seed = 1800000000u + static_cast<uint32_t>(run) * 100u;
        const std::vector<PairingTally> tallies = playRun(plan, nullptr, nullptr);
        const TableFigures holm = tableFiguresOf(plan, tallies, AdjustHolm);
        const TableFigures none = tableFiguresOf(plan, tallies, AdjustNone);
        ASSERT_EQ(holm.family, 9);
        bool anyAdjusted = false;
        bool anyUnadjusted = false;
        for (size_t i = 0; i < tallies.size(); ++i) {
            const bool even = plan.enemies[static_cast<size_t>(tallies[i].enemy)].kind == EnemyRandom ||
                              plan.players[static_cast<size_t>(tallies[i].player)].kind == StrategyRandom;
            const Verdict adjusted = holm.pairings[i].verdict;
            // Holm's per-cell verdict is none's, and the adjusted one only
            // ever takes a mark away.
            EXPECT_EQ(holm.pairings[i].unadjustedVerdict, none.pairings[i].verdict);
            if (adjusted != VerdictEven) {
                EXPECT_EQ(adjusted, none.pairings[i].verdict);
            }
            if (even) {
                anyAdjusted = anyAdjusted || adjusted != VerdictEven;
                anyUnadjusted = anyUnadjusted || none.pairings[i].verdict != VerdictEven;
            } else {
                trueMarks += adjusted != VerdictEven;
            }
        }
        falseAdjusted += anyAdjusted;
        falseUnadjusted += anyUnadjusted;
    }
    // 5% of 1000 is 50, with a standard deviation of 6.9.
    EXPECT_LE(falseAdjusted, 65);
    EXPECT_GE(falseUnadjusted, 150);
    // The four uneven cells keep their marks.
    EXPECT_EQ(trueMarks, 4 * RUNS);
}

// The random enemy wins one half against anything: its field mean's
// interval must cover one half in about 95% of runs, and the field is
// shown to exploit it in at most about one run in twenty, a table of
// every enemy against the same players.
TEST(RankingTest, TheRandomEnemysMeanIsCoveredAndItIsRarelyExploited)
{
    const int RUNS = 200;
    RunPlan plan = tablePlan("1,markov,5", "random,rock,rotate,markov,copy-last", 100, RANKING_RESAMPLES);
    int covered = 0;
    int exploited = 0;
    for (int run = 0; run < RUNS; ++run) {
        plan.seed = 1900000000u + static_cast<uint32_t>(run) * 100u;
        const std::vector<PairingTally> tallies = playRun(plan, nullptr, nullptr);
        const TableFigures figures = tableFiguresOf(plan, tallies, AdjustHolm);
        for (const EnemyStanding &standing : rankEnemies(plan, tallies, figures)) {
            if (plan.enemies[standing.enemy].kind != EnemyRandom)
                continue;
            ASSERT_TRUE(standing.resampled);
            covered += standing.interval.low <= 0.5 && 0.5 <= standing.interval.high;
            exploited += standing.exploited;
        }
    }
    // 95% of 200 is 190, with a standard deviation of 3.1.
    EXPECT_GE(covered, 180);
    EXPECT_LE(covered, 198);
    EXPECT_LE(exploited, 10);
}

// Every cell counts in the field mean, with all its games: an undecided
// game is half a win, so that a cell locked in draws is one half, not
// left out, and a cell of a few decisive games weighs no more than
// another.
TEST(RankingTest, UndecidedGamesCountAsHalfAWin)
{
    RunPlan plan = tablePlan("rock,copy-last", "rock,paper,scissors", 20, RANKING_RESAMPLES);
    plan.seed = 5;
    const std::vector<PairingTally> tallies = playRun(plan, nullptr, nullptr);
    const TableFigures figures = tableFiguresOf(plan, tallies, AdjustHolm);
    const std::vector<EnemyStanding> standings = rankEnemies(plan, tallies, figures);
    ASSERT_EQ(standings.size(), 2u);
    for (const EnemyStanding &standing : standings) {
        ASSERT_TRUE(standing.played);
        double score = 0.0;
        double games = 0.0;
        for (size_t p = 0; p < plan.players.size(); ++p) {
            const PairingTally &tally = tallies[standing.enemy * plan.players.size() + p];
            EXPECT_EQ(tally.games + tally.undecidedGames, 20 * 10 * 30);
            score += static_cast<double>(tally.enemyWins) + 0.5 * static_cast<double>(tally.undecidedGames);
            games += static_cast<double>(tally.games + tally.undecidedGames);
        }
        EXPECT_NEAR(standing.mean, score / games, 1e-12);
        EXPECT_LE(standing.interval.low, standing.mean);
        EXPECT_GE(standing.interval.high, standing.mean);
    }
    // rock: drawn for ever against rock (one half), beaten by paper (0) and
    // beating scissors (1): one half in all.
    const EnemyStanding &rock = standings[0].enemy == 0 ? standings[0] : standings[1];
    EXPECT_DOUBLE_EQ(rock.mean, 0.5);
    EXPECT_TRUE(rock.exploited);
    EXPECT_EQ(plan.players[rock.lowestPlayer].name, "paper");
}

// The resamples are summed by the workers block by block, from weights
// drawn once for all pairings, or by the gatherer match by match when
// matches are kept for a listener, or by a lone pairing drawing its own:
// the same integers every way, for any number of workers.
TEST(RankingTest, ResampleSumsAreTheSameForAnyWorkersAndEveryPath)
{
    RunPlan plan = tablePlan("2,beat-last", "random,rock,copy-last", 53, 50);
    plan.seed = 77;
    plan.jobs = 1;
    const std::vector<PairingTally> serial = playRun(plan, nullptr, nullptr);
    plan.jobs = 7;
    const std::vector<PairingTally> parallel = playRun(plan, nullptr, nullptr);
    int64_t listened = 0;
    const std::vector<PairingTally> kept =
        playRun(plan, [&](const PairingTally &, int64_t, uint32_t, const RoundResult *, const char *) { ++listened; },
                nullptr);
    EXPECT_EQ(listened, 6 * 53);
    for (size_t i = 0; i < serial.size(); ++i) {
        ASSERT_EQ(serial[i].resamples.scores.size(), 50u);
        EXPECT_EQ(parallel[i].resamples.scores, serial[i].resamples.scores) << i;
        EXPECT_EQ(parallel[i].resamples.totals, serial[i].resamples.totals) << i;
        EXPECT_EQ(kept[i].resamples.scores, serial[i].resamples.scores) << i;
        EXPECT_EQ(kept[i].resamples.totals, serial[i].resamples.totals) << i;
        // Every match weighs as its resample weight says: the totals are
        // 2 x 300 games times the sum of the weights.
        for (size_t b = 0; b < 50; ++b) {
            int64_t weights = 0;
            for (int64_t match = 0; match < 53; ++match)
                weights += poissonWeight(bootstrapSeed(77), static_cast<int64_t>(b), match);
            EXPECT_EQ(serial[i].resamples.totals[b], 600 * weights);
        }
    }
    RunPlan lone = tablePlan("beat-last", "copy-last", 53, 50);
    lone.seed = 77;
    lone.jobs = 3;
    const PairingTally alone = playRun(lone, nullptr, nullptr)[0];
    EXPECT_EQ(alone.resamples.scores, serial[5].resamples.scores);
    EXPECT_EQ(alone.resamples.totals, serial[5].resamples.totals);
}
