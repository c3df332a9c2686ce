#include <gtest/gtest.h>

#include <vector>

#include "figures/holm.h"

TEST(HolmTest, WorkedByHand)
{
    // Sorted: 0.005 x 4 = 0.02, 0.01 x 3 = 0.03, 0.03 x 2 = 0.06, 0.04 x 1
    // = 0.04, raised to the 0.06 before it.
    const std::vector<double> adjusted = holmAdjusted({0.01, 0.04, 0.03, 0.005});
    const std::vector<double> expected = {0.03, 0.06, 0.06, 0.02};
    ASSERT_EQ(adjusted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(adjusted[i], expected[i], 1e-15) << i;
}

TEST(HolmTest, StepDownStopsAtTheFirstValueKept)
{
    // As statsmodels' multipletests(method="holm") gives them. 0.012 x 4 =
    // 0.048 alone would pass 0.05, but 0.009 x 7 = 0.063 before it did not:
    // only the smallest p-value is rejected at 5%.
    const std::vector<double> p = {0.012, 0.0004, 0.3, 0.009, 0.041, 0.0101, 0.6, 0.0101};
    const std::vector<double> expected = {0.063, 0.0032, 0.6, 0.063, 0.123, 0.063, 0.6, 0.063};
    const std::vector<double> adjusted = holmAdjusted(p);
    ASSERT_EQ(adjusted.size(), expected.size());
    int rejected = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_NEAR(adjusted[i], expected[i], 1e-12) << i;
        rejected += adjusted[i] < 0.05;
    }
    EXPECT_EQ(rejected, 1);
}

TEST(HolmTest, MonotoneBoundedAndBlindToOrder)
{
    // A family with ties, values that scale past 1, and exact zeros.
    const std::vector<double> p = {0.2, 0.0, 0.5, 0.02, 0.02, 0.9, 1e-9, 0.0, 0.35, 0.001};
    const std::vector<double> adjusted = holmAdjusted(p);
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_GE(adjusted[i], p[i]);
        EXPECT_LE(adjusted[i], 1.0);
        for (size_t j = 0; j < p.size(); ++j) {
            if (p[i] < p[j]) {
                EXPECT_LE(adjusted[i], adjusted[j]) << i << " " << j;
            } else if (p[i] == p[j]) {
                EXPECT_EQ(adjusted[i], adjusted[j]) << i << " " << j;
            }
        }
    }
    // The same family reversed: each value keeps its adjustment.
    const std::vector<double> reversed(p.rbegin(), p.rend());
    const std::vector<double> again = holmAdjusted(reversed);
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(again[p.size() - 1 - i], adjusted[i]);
    // One test is its own family; none is an empty one.
    EXPECT_EQ(holmAdjusted({0.04}), std::vector<double>{0.04});
    EXPECT_TRUE(holmAdjusted({}).empty());
}
