#include "enemy/dispatch.h"

#include "tests/core_fixture.h"

using DispatchTest = CoreTest;

TEST_F(DispatchTest, RandomEnemyTakesOneValueModuloThree)
{
    const MatchRecord match = recordFor(EnemyRandom);
    scriptGenerator({32765, 7});
    EXPECT_EQ(chooseEnemyHand(&match), Paper);
    EXPECT_EQ(chooseEnemyHand(&match), Scissors);
    EXPECT_EQ(generatorValuesTaken(), 2);
}

class DispatchUnrecognisedTest : public CoreTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DispatchUnrecognisedTest, AnswersNoHandWithoutTouchingTheGenerator)
{
    const MatchRecord match = recordFor(GetParam());
    EXPECT_EQ(chooseEnemyHand(&match), NoHand);
    EXPECT_EQ(generatorValuesTaken(), 0);
}

INSTANTIATE_TEST_SUITE_P(OutsideOneToFive, DispatchUnrecognisedTest,
                         ::testing::Values(0, -1, 6, 7, 100, INT32_MAX, INT32_MIN));
