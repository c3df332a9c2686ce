/*
 * Checks which hand a strategy plays after a given past, and the counts that such a past is kept
 * as. A StrategyCase holds both sides' hands, the generator values to script and the expected
 * hand. PlaysItsRule scripts the values, has handOf build the two histories and ask for one hand,
 * then checks the hand and that no value is left. Recorded hands need a list that handOf doesn't
 * pass, so they have their own test.
 */
#include "player/strategy.h"

#include <string>
#include <vector>

#include "tests/core_fixture.h"

// The field's strategies on scripted histories. A scripted value of
// 32766, 32767 or 32765 is rock, scissors or paper as randomHand; any value
// left untaken, or taken beyond the script, shows a wrong draw count.

const int32_t RANDOM_ROCK = 32766;
// 32765 = 3 * 10921 + 2, and remainder 2 gives paper; 32766 divides by 3 exactly, and remainder 0
// gives rock.
const int32_t RANDOM_PAPER = 32765;

// A side's history after it played `hands` in order.
static SideHistory historyOf(const std::vector<Hand> &hands)
{
    MatchHistory match;
    clearMatchHistory(&match);
    // Only the player's side is returned, so the enemy's Rock is a filler that never reaches the
    // result. The other side's history is built the same way, as a player's.
    for (Hand hand : hands)
        recordAttempt(&match, hand, Rock);
    return match.player;
}

static Hand handOf(int32_t kind, const std::vector<Hand> &own, const std::vector<Hand> &other)
{
    const Strategy strategy = {kind, nullptr, 0, nullptr};
    const SideHistory ownHistory = historyOf(own);
    const SideHistory otherHistory = historyOf(other);
    StrategyState state;
    startStrategyMatch(&strategy, &state, GAMES_PER_ROUND);
    // The attempt number counts from 0 and comes from `own` alone: {Rock, Scissors} asks for
    // attempt 2. `other` may therefore have a different length.
    return strategyHand(&strategy, &state, &ownHistory, &otherHistory, static_cast<int32_t>(own.size()));
}

struct StrategyCase {
    const char *name;
    int32_t kind;
    std::vector<Hand> own;
    std::vector<Hand> other;
    std::vector<int32_t> values;  // the generator values it must take
    Hand expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StrategyCase.
void PrintTo(const StrategyCase &c, std::ostream *out)
{
    *out << c.name;
}

// CoreTest already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would add a second Test base.
class StrategyRuleTest : public CoreTest, public ::testing::WithParamInterface<StrategyCase> {};

TEST_P(StrategyRuleTest, PlaysItsRule)
{
    const StrategyCase &c = GetParam();
    scriptGenerator({});
    for (int32_t value : c.values)
        scriptGenerator({value});
    EXPECT_EQ(handOf(c.kind, c.own, c.other), c.expected);
    EXPECT_EQ(generatorValuesLeft(), 0) << "values taken: " << generatorValuesTaken();
}

// GoogleTest needs these names to be unique within a suite and free of spaces and punctuation.
static std::string caseName(const ::testing::TestParamInfo<StrategyCase> &info)
{
    return info.param.name;
}

// The empty value lists state that these strategies draw nothing. The rotation cases ask for
// attempts 0 to 3, and attempt 3 comes back to rock.
INSTANTIATE_TEST_SUITE_P(
    Fixed, StrategyRuleTest,
    ::testing::Values(StrategyCase{"RockAlways", StrategyRock, {Paper, Paper}, {Scissors}, {}, Rock},
                      StrategyCase{"ScissorsAlways", StrategyScissors, {}, {}, {}, Scissors},
                      StrategyCase{"PaperAlways", StrategyPaper, {Rock}, {Rock}, {}, Paper},
                      StrategyCase{"RotateFirst", StrategyRotate, {}, {}, {}, Rock},
                      StrategyCase{"RotateSecond", StrategyRotate, {Rock}, {Paper}, {}, Scissors},
                      StrategyCase{"RotateThird", StrategyRotate, {Rock, Scissors}, {Paper, Paper}, {}, Paper},
                      StrategyCase{"RotateWraps", StrategyRotate, {Rock, Scissors, Paper}, {Rock, Rock, Rock}, {},
                                   Rock}),
    caseName);

// For example, 10 mod 5 is 0, rock, where mod 3 would give 1, scissors; 4 mod 5 is 4, which counts
// as paper just as 2 does.
INSTANTIATE_TEST_SUITE_P(
    Chance, StrategyRuleTest,
    ::testing::Values(
        // Values chosen so that v mod 3 differs from what v mod 5 must give.
        StrategyCase{"RandomIsOneValue", StrategyRandom, {}, {}, {RANDOM_PAPER}, Paper},
        StrategyCase{"BiasedZeroIsRock", StrategyBiased, {}, {}, {10}, Rock},
        StrategyCase{"BiasedOneIsScissors", StrategyBiased, {}, {}, {6}, Scissors},
        StrategyCase{"BiasedTwoIsPaper", StrategyBiased, {}, {}, {32767}, Paper},
        StrategyCase{"BiasedFourIsPaper", StrategyBiased, {}, {}, {4}, Paper}),
    caseName);

// Where a side has two hands, the last one must decide: after {Rock, Paper} the answer is scissors
// to beat paper, not paper to beat rock. DrawIsRandom likewise ends on scissors against scissors,
// after a lost first attempt.
INSTANTIATE_TEST_SUITE_P(
    Reactive, StrategyRuleTest,
    ::testing::Values(
        StrategyCase{"BeatLastFirstIsRandom", StrategyBeatLast, {}, {}, {RANDOM_ROCK}, Rock},
        StrategyCase{"BeatLastBeatsRock", StrategyBeatLast, {Paper}, {Rock}, {}, Paper},
        StrategyCase{"BeatLastBeatsPaper", StrategyBeatLast, {Paper, Paper}, {Rock, Paper}, {}, Scissors},
        StrategyCase{"CopyLastFirstIsRandom", StrategyCopyLast, {}, {}, {RANDOM_PAPER}, Paper},
        StrategyCase{"CopyLastCopies", StrategyCopyLast, {Rock, Rock}, {Paper, Scissors}, {}, Scissors},
        StrategyCase{"SwitchFirstIsRandom", StrategySwitch, {}, {}, {RANDOM_ROCK}, Rock},
        // Of the two other hands: the lower-numbered for an even value.
        StrategyCase{"SwitchFromRockEven", StrategySwitch, {Rock}, {Rock}, {2}, Scissors},
        StrategyCase{"SwitchFromRockOdd", StrategySwitch, {Rock}, {Rock}, {3}, Paper},
        StrategyCase{"SwitchFromScissorsEven", StrategySwitch, {Scissors}, {Rock}, {32766}, Rock},
        StrategyCase{"SwitchFromScissorsOdd", StrategySwitch, {Scissors}, {Rock}, {1}, Paper},
        StrategyCase{"SwitchFromPaperEven", StrategySwitch, {Rock, Paper}, {Rock, Rock}, {0}, Rock},
        StrategyCase{"SwitchFromPaperOdd", StrategySwitch, {Paper}, {Rock}, {32767}, Scissors},
        StrategyCase{"WinStayFirstIsRandom", StrategyWinStayLoseShift, {}, {}, {RANDOM_PAPER}, Paper},
        StrategyCase{"WinStays", StrategyWinStayLoseShift, {Paper}, {Rock}, {}, Paper},
        StrategyCase{"LoseShiftsToBeatTheirs", StrategyWinStayLoseShift, {Scissors}, {Rock}, {}, Paper},
        StrategyCase{"DrawIsRandom", StrategyWinStayLoseShift, {Rock, Scissors}, {Paper, Scissors},
                     {RANDOM_ROCK}, Rock}),
    caseName);

// `own` stays empty, so the attempt number is 0 even after seven enemy hands: what counts as a
// first hand must come from the other side's history. In the last case rock is followed by rock
// twice and scissors once, but scissors by paper once. The last hand is scissors, so paper is
// predicted and scissors beats it; rock's row would have led to paper.
INSTANTIATE_TEST_SUITE_P(
    Counting, StrategyRuleTest,
    ::testing::Values(
        // No hand seen: all three tied, the lowest-numbered is rock.
        StrategyCase{"BeatFrequentFirstMeetsRockWithPaper", StrategyBeatFrequent, {}, {}, {}, Paper},
        StrategyCase{"BeatFrequentBeatsTheMost", StrategyBeatFrequent, {}, {Paper, Scissors, Paper}, {}, Scissors},
        StrategyCase{"BeatFrequentTieGoesLowest", StrategyBeatFrequent, {}, {Paper, Scissors}, {}, Rock},
        StrategyCase{"BeatFrequentCountsTheWholeMatch", StrategyBeatFrequent, {},
                     {Rock, Rock, Paper, Paper, Paper}, {}, Scissors},
        StrategyCase{"MarkovFirstIsRandom", StrategyMarkov, {}, {}, {RANDOM_ROCK}, Rock},
        // One hand seen: no successor of it counted yet.
        StrategyCase{"MarkovNoCountIsRandom", StrategyMarkov, {}, {Scissors}, {RANDOM_PAPER}, Paper},
        // After rock came scissors twice and paper once; rock again now.
        StrategyCase{"MarkovPredictsTheLikelySuccessor", StrategyMarkov, {},
                     {Rock, Scissors, Rock, Scissors, Rock, Paper, Rock}, {}, Rock},
        // After rock: scissors once, paper once: a tie.
        StrategyCase{"MarkovTieIsRandom", StrategyMarkov, {}, {Rock, Scissors, Rock, Paper, Rock},
                     {RANDOM_PAPER}, Paper},
        // The counts after scissors, not after rock, are what matter now.
        StrategyCase{"MarkovReadsThePreviousHandsRow", StrategyMarkov, {},
                     {Rock, Rock, Rock, Scissors, Paper, Scissors}, {}, Scissors}),
    caseName);

TEST_F(CoreTest, RecordedHandsPlayInOrderAndWrapAround)
{
    const Hand hands[] = {Paper, Paper, Rock};
    const Strategy strategy = {StrategyRecorded, hands, 3, nullptr};
    const SideHistory none = historyOf({});
    const Hand expected[] = {Paper, Paper, Rock, Paper, Paper, Rock, Paper};
    StrategyState state;
    startStrategyMatch(&strategy, &state, GAMES_PER_ROUND);
    // One state serves all seven attempts while the histories stay empty. Attempts 3 and 6 are
    // back at the first of the three hands.
    for (int32_t attempt = 0; attempt < 7; ++attempt)
        EXPECT_EQ(strategyHand(&strategy, &state, &none, &none, attempt), expected[attempt]) << attempt;
}

// Three attempts make two successions a side: the player's Rock, Rock, Paper gives rock to rock
// and rock to paper, the enemy's Paper, Scissors, Scissors gives paper to scissors and scissors to
// scissors.
TEST(MatchHistoryTest, CountsHandsAndSuccessorsOfBothSides)
{
    MatchHistory match;
    clearMatchHistory(&match);
    EXPECT_EQ(match.player.previous, NoHand);
    recordAttempt(&match, Rock, Paper);
    recordAttempt(&match, Rock, Scissors);
    recordAttempt(&match, Paper, Scissors);
    EXPECT_EQ(match.attempts, 3);
    EXPECT_EQ(match.player.previous, Paper);
    EXPECT_EQ(match.player.hands[Rock], 2);
    EXPECT_EQ(match.player.successors[Rock][Rock], 1);
    EXPECT_EQ(match.player.successors[Rock][Paper], 1);
    EXPECT_EQ(match.enemy.hands[Scissors], 2);
    EXPECT_EQ(match.enemy.successors[Paper][Scissors], 1);
    EXPECT_EQ(match.enemy.successors[Scissors][Scissors], 1);
}
