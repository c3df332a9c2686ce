/*
 * Plays small runs and checks what is derived from them and how it is printed. A plan goes through
 * playRun to pairing tallies. From the tallies come the ratings and the population, and from the
 * population the Nash average. The row builder and the two printers take those results together
 * with a flag or outcome saying whether there is anything to show, so the failure cases are tested
 * as closely as the full ones.
 */
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "field/contender.h"
#include "stats/population.h"
#include "stats/ratings.h"
#include "stats/ratings_table.h"
#include "stats/run.h"

// The printers write to a FILE, so their output goes to a temporary file and is read back as a
// string that can be compared whole.
static std::string printedBy(const std::function<void(FILE *)> &print)
{
    FILE *file = tmpfile();
    print(file);
    std::string text;
    // The stream has to be repositioned between writing and reading; without this the loop below
    // would not start at the first byte printed.
    rewind(file);
    // The character stays an int until it has been compared, so that a byte of 255 is not mistaken
    // for EOF.
    for (int c = fgetc(file); c != EOF; c = fgetc(file))
        text += static_cast<char>(c);
    fclose(file);
    return text;
}

// Each list is comma-separated, and its order matters: the tests expect seat indices that count
// along it from 0.
static RunPlan planOf(const char *enemies, const char *players)
{
    RunPlan plan;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot stand
    // in a function that returns a plan.
    EXPECT_TRUE(addContenders(enemies, EnemySide, &plan.enemies, &error)) << error;
    EXPECT_TRUE(addContenders(players, PlayerSide, &plan.players, &error)) << error;
    plan.seed = 11;
    // With the form below, a pairing plays 4 matches of 2 rounds of 6 games, 48 games in all. The
    // expected game counts further down rest on these three numbers.
    plan.matches = 4;
    plan.form.rounds = 2;
    plan.form.gamesPerRound = 6;
    return plan;
}

// Keeps the order of the row, so comparing two of these lists also compares the order of the
// fields.
static std::vector<std::string> namesOf(const DataRow &row)
{
    std::vector<std::string> names;
    for (const DataField &field : row)
        names.push_back(field.name);
    return names;
}

static std::string valueOf(const DataRow &row, const std::string &name)
{
    for (const DataField &field : row) {
        if (field.name == name)
            return field.value;
    }
    // A missing field must fail here, because many callers expect an empty value and would
    // otherwise pass on the empty string returned below.
    ADD_FAILURE() << "no field " << name;
    return "";
}

TEST(RatedStrategiesTest, AnEnemyAndAPlayerOfOneNameAreOneStrategy)
{
    // Enemy type 1 is the field's random; counter-favourite sits in the
    // enemy seat only, paper in the player's only.
    const RunPlan plan = planOf("1,2,rock", "random,rock,paper");
    const std::vector<RatedStrategy> strategies = ratedStrategies(plan);
    ASSERT_EQ(strategies.size(), 4u);
    // The enemy and player numbers are positions in the plan's two lists, -1 where the strategy
    // does not hold that seat. Enemies come first in their own order, then the players not already
    // listed: rock is enemy 2 and player 1 but one entry, and paper is added last.
    const struct {
        const char *name;
        int enemy;
        int player;
    } expected[] = {{"random", 0, 0}, {"2 counter-favourite", 1, -1}, {"rock", 2, 1}, {"paper", -1, 2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(strategies[i].name, expected[i].name);
        EXPECT_EQ(strategies[i].enemy, expected[i].enemy) << expected[i].name;
        EXPECT_EQ(strategies[i].player, expected[i].player) << expected[i].name;
    }
    // A numbered enemy type is found by its full name or by the name without its number, but not
    // by the number alone. A strategy outside the plan gives -1.
    const struct {
        const char *name;
        int strategy;
    } named[] = {{"counter-favourite", 1}, {"2 counter-favourite", 1}, {"random", 0}, {"paper", 3},
                 {"scissors", -1}, {"2", -1}, {"", -1}};
    for (const auto &c : named)
        EXPECT_EQ(strategyNamed(plan, strategies, c.name), c.strategy) << c.name;
}

TEST(RatingsTest, EveryPairingIsACellOfTheRatings)
{
    RunPlan plan = planOf("1,2,rock", "random,rock,paper");
    plan.form = throwsForm(50);
    const std::vector<PairingTally> tallies = playRun(plan, nullptr, nullptr);
    Ratings ratings;
    std::string why;
    ASSERT_TRUE(ratingsOf(plan, tallies, "paper", &ratings, &why)) << why;
    // Fatal, since the loop below uses one index for both lists: cell k has to belong to tally k.
    ASSERT_EQ(ratings.cells.size(), tallies.size());
    for (size_t k = 0; k < tallies.size(); ++k) {
        const PairResult &cell = ratings.cells[k];
        const PairingTally &tally = tallies[k];
        // A cell refers to strategies, a tally to seats. The first of a cell is the enemy and the
        // second the player, so each is led back through the strategy list to its seat.
        EXPECT_EQ(ratings.strategies[static_cast<size_t>(cell.first)].enemy, tally.enemy);
        EXPECT_EQ(ratings.strategies[static_cast<size_t>(cell.second)].player, tally.player);
        // A throw each, a drawn one half a point.
        EXPECT_EQ(cell.total, 50.0 * static_cast<double>(tally.matches));
        // The points are the enemy's. Attempts less games are the draws: in 200 throws with 70
        // enemy wins and 60 draws, the enemy has 70 + 30 = 100 points.
        EXPECT_EQ(cell.points, static_cast<double>(tally.enemyWins) +
                                   static_cast<double>(tally.attempts - tally.games) / 2.0);
    }
    // Paper is the fourth strategy of this plan, after random, counter-favourite and rock. The
    // anchor's own rating is the zero that the others are measured from.
    EXPECT_EQ(ratings.anchor, 3);
    EXPECT_EQ(ratings.fit.elo[3], 0.0);
    EXPECT_FALSE(ratings.resampled);
}

TEST(RatingsTest, ResultsThatDoNotConnectAreNotRatedAndSaySo)
{
    // Rock never takes a point from paper; scissors none from rock.
    const RunPlan plan = planOf("rock", "paper,scissors");
    // The hands are fixed, so paper takes every game from rock and rock every game from scissors.
    // With no point going back up that chain, raising paper's rating would always make the results
    // likelier.
    const std::vector<PairingTally> tallies = playRun(plan, nullptr, nullptr);
    Ratings ratings;
    std::string why;
    EXPECT_FALSE(ratingsOf(plan, tallies, "", &ratings, &why));
    EXPECT_EQ(why, "the results do not connect: paper never dropped a point to the other 2 strategies, so no "
                   "finite rating is the most likely");
    const std::string text =
        printedBy([&](FILE *out) { printRatingList(out, plan, ratings, false, why, nullptr, 60); });
    // The breaks follow from the width of 60: the first line is 59 characters, and the next word,
    // "a", would make it 61.
    EXPECT_EQ(text, "\nNo ratings: the results do not connect: paper never dropped\na point to the other 2 "
                    "strategies, so no finite rating is\nthe most likely.\n");
    // The rows still say what each played.
    const std::vector<DataRow> rows = strategyRows(plan, ratings, false, why, nullptr, nullptr);
    ASSERT_EQ(rows.size(), 3u);
    // Rock played both, 48 games each.
    const char *const games[] = {"96", "48", "48"};
    // The rows come in strategy order: rock, paper, scissors. The reason for having no rating
    // stands in the "ratings" field, while the population field is empty because no population was
    // passed.
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(valueOf(rows[k], "elo"), "");
        EXPECT_EQ(valueOf(rows[k], "population"), "");
        EXPECT_EQ(valueOf(rows[k], "ratings"), why);
        EXPECT_EQ(valueOf(rows[k], "rated_games"), games[k]);
    }
}

// The population is made of the strategies that hold both seats, here rock, paper and markov. Type
// 2 is an enemy only, so it is rated but is no member.
TEST(StrategyRowsTest, MembersAndOthersHaveTheSameFieldsTheOthersEmpty)
{
    RunPlan plan = planOf("2,rock,paper,markov", "rock,paper,markov");
    plan.matches = 30;
    // The resamples are what the confidence limits checked below are taken from.
    plan.resamples = 50;
    const std::vector<PairingTally> tallies = playRun(plan, nullptr, nullptr);
    Population population;
    std::string why;
    ASSERT_TRUE(populationOf(plan, tallies, &population, &why)) << why;
    const PopulationNash nash = nashAverageOf(plan, population);
    Ratings ratings;
    ASSERT_TRUE(ratingsOf(plan, tallies, "", &ratings, &why)) << why;
    const std::vector<DataRow> rows = strategyRows(plan, ratings, true, why, &population, &nash);
    ASSERT_EQ(rows.size(), 4u);
    for (const DataRow &row : rows)
        EXPECT_EQ(namesOf(row), namesOf(rows[0]));
    // The population's three first, the enemy type after them.
    EXPECT_EQ(valueOf(rows[3], "strategy"), "2 counter-favourite");
    EXPECT_EQ(valueOf(rows[3], "in_population"), "no");
    for (const char *name : {"population", "aggregate", "rank_best", "worst_against", "nash", "nash_weight",
                             "nash_average_ci95_low"})
        EXPECT_EQ(valueOf(rows[3], name), "") << name;
    // Ratings cover every strategy in the plan, so a non-member still has its Elo and its
    // interval.
    EXPECT_NE(valueOf(rows[3], "elo"), "");
    EXPECT_NE(valueOf(rows[3], "elo_ci95_low"), "");
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(valueOf(rows[k], "in_population"), "yes");
        EXPECT_EQ(valueOf(rows[k], "population"), "3");
        EXPECT_NE(valueOf(rows[k], "nash"), "");
    }
}

TEST(NashTableTest, ABuildWithoutTheSolverSaysSoInOneLine)
{
    const RunPlan plan = planOf("rock,paper", "rock,paper");
    Population population;
    population.names = {"rock", "paper"};
    PopulationNash nash{};
    // The outcome is set by hand, so both messages can be checked whether or not the solver is
    // built in.
    nash.equilibrium.outcome = NashNotBuilt;
    EXPECT_EQ(printedBy([&](FILE *out) { printNashAverage(out, plan, population, nash, 80); }),
              "\nThe Nash average is left out of this build (no GLPK).\n");
    nash.equilibrium.outcome = NashSolverFailed;
    EXPECT_EQ(printedBy([&](FILE *out) { printNashAverage(out, plan, population, nash, 80); }),
              "\nNo Nash average: the solver found no equilibrium.\n");
}

TEST(NashTableTest, TheSectionsFitTheWidth)
{
    RunPlan plan = planOf("all", "all");
    // Both seats get the same list, so every strategy is a member of the population.
    plan.enemies = plan.players;
    plan.roundRobin = true;
    plan.resamples = 40;
    const std::vector<PairingTally> tallies = playRun(plan, nullptr, nullptr);
    Population population;
    std::string why;
    ASSERT_TRUE(populationOf(plan, tallies, &population, &why)) << why;
    Ratings ratings;
    ASSERT_TRUE(ratingsOf(plan, tallies, "win-stay-lose-shift", &ratings, &why)) << why;
    const PopulationNash nash = nashAverageOf(plan, population);
    for (size_t width : {60u, 80u}) {
        const std::string text = printedBy([&](FILE *out) {
            printRatingList(out, plan, ratings, true, why, &population, width);
            printNashAverage(out, plan, population, nash, width);
        });
        size_t start = 0;
        // Each step measures one line without its newline, then moves start just past it. For
        // "ab\ncd\n" the ends are 2 and 5 and the starts 0 and 3, giving two lines of 2.
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start = end + 1))
            EXPECT_LE(end - start, width) << text.substr(start, end - start);
        // The phrase may be wrapped at a different word for each width; with newlines turned into
        // spaces it is found wherever it breaks.
        std::string joined = text;
        std::replace(joined.begin(), joined.end(), '\n', ' ');
        EXPECT_NE(joined.find("Anchored at win-stay-lose-shift, 0."), std::string::npos) << text;
    }
}
