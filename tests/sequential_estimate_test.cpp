#include <gtest/gtest.h>
#include <math.h>

#include "figures/sequential_estimate.h"

// The chance that motion of drift v from 0 reaches c > 0 within T, with
// no other bound (Bachelier and Levy).
static double oneSidedPassage(double c, double v, double time)
{
    const auto below = [](double x) { return 0.5 * erfc(-x / sqrt(2.0)); };
    return below((v * time - c) / sqrt(time)) + exp(2.0 * v * c) * below((-c - v * time) / sqrt(time));
}

// Between bounds a < 0 < b from 0, the chance of reaching b first at all:
// (1 - e^(-2 v a)) / (e^(-2 v b) - e^(-2 v a)), or -a / (b - a) without drift.
static double gamblersRuin(double a, double b, double v)
{
    if (v == 0.0)
        return -a / (b - a);
    return (1.0 - exp(-2.0 * v * a)) / (exp(-2.0 * v * b) - exp(-2.0 * v * a));
}

TEST(BrownianChancesTest, AddUpAndMeetTheirLimits)
{
    const double lower = -3.0, upper = 2.0;  // 25 = L^2, where the two ways meet
    for (double drift : {-0.7, -0.1, 0.0, 0.05, 0.3, 1.2}) {
        for (double start : {-2.9, -1.0, 0.0, 1.5, 1.99}) {
            for (double time : {0.3, 4.0, 25.0, 60.0, 2000.0}) {
                const double up = chanceUpperWithin(start, drift, lower, upper, time);
                // Reaching the lower bound is reaching the upper one of the mirror image.
                const double down = chanceUpperWithin(-start, -drift, -upper, -lower, time);
                const double inside = chanceStillAbove(start, drift, lower, upper, time, lower);
                EXPECT_NEAR(up + down + inside, 1.0, 1e-12) << drift << " " << start << " " << time;
                EXPECT_GE(up, 0.0);
                EXPECT_GE(inside, 0.0);
            }
            // Long enough, only the ruin's chances are left.
            EXPECT_NEAR(chanceUpperWithin(start, drift, lower, upper, 1e5),
                        gamblersRuin(lower - start, upper - start, drift), 1e-12)
                << drift << " " << start;
            // Over a short time the far bound does not matter.
            EXPECT_NEAR(chanceUpperWithin(1.5, drift, -20.0, upper, 0.05), oneSidedPassage(0.5, drift, 0.05), 1e-14)
                << drift;
            // The images (up to L^2) and the sine modes (beyond) agree where
            // one hands over to the other.
            for (double at : {-3.0, -1.0, 0.5}) {
                EXPECT_NEAR(chanceStillAbove(start, drift, lower, upper, 25.0 * (1.0 - 1e-12), at),
                            chanceStillAbove(start, drift, lower, upper, 25.0 * (1.0 + 1e-12), at), 1e-12);
            }
            EXPECT_NEAR(chanceUpperWithin(start, drift, lower, upper, 25.0 * (1.0 - 1e-12)),
                        chanceUpperWithin(start, drift, lower, upper, 25.0 * (1.0 + 1e-12)), 1e-12);
        }
    }
    // More of the motion is above a higher mark than above a lower one.
    EXPECT_GT(chanceStillAbove(0.0, 0.1, lower, upper, 3.0, -1.0), chanceStillAbove(0.0, 0.1, lower, upper, 3.0, 1.0));
    EXPECT_EQ(chanceStillAbove(0.0, 0.1, lower, upper, 3.0, upper), 0.0);
}

TEST(SequentialEstimateTest, OrdersTheEndsAsTheyPoint)
{
    const SprtSettings settings = {0.0, 49.0, 0.05, 0.05, 1000};
    const SprtLimits limits = sprtLimits(&settings);
    const auto estimate = [&](SprtState state, int64_t pairs, double ratio) {
        const SequentialEnd end = {state, pairs, ratio, NAN, 0.0, 3.0};
        return sequentialEstimate(&settings, &end);
    };
    // H1 sooner says more than H1 later, and H0 sooner less than H0 later;
    // an undecided end lies between, ordered by its ratio.
    const SequentialEstimate soonUp = estimate(SprtAcceptsH1, 40, limits.upper);
    const SequentialEstimate lateUp = estimate(SprtAcceptsH1, 400, limits.upper);
    const SequentialEstimate undecidedHigh = estimate(SprtUndecided, 1000, 1.0);
    const SequentialEstimate undecidedLow = estimate(SprtUndecided, 1000, -1.0);
    const SequentialEstimate lateDown = estimate(SprtAcceptsH0, 400, limits.lower);
    const SequentialEstimate soonDown = estimate(SprtAcceptsH0, 40, limits.lower);
    const SequentialEstimate order[] = {soonUp, lateUp, undecidedHigh, undecidedLow, lateDown, soonDown};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_LT(order[i].ratioInterval.low, order[i].ratio) << i;
        EXPECT_GT(order[i].ratioInterval.high, order[i].ratio) << i;
        if (i > 0) {
            EXPECT_LT(order[i].ratio, order[i - 1].ratio) << i;
        }
    }
    // An H1 at 40 pairs, past the first look: the ratio climbed 2.8 in 40
    // pairs of steps of (t1 - t0) z, a drift of about 2.8 / 0.2 / 40 = 0.36
    // above the middle of the bounds, 0.1.
    EXPECT_NEAR(soonUp.ratio, 0.1 + limits.upper / (49.0 / 245.67405854855016) / 40.0, 0.1);
    EXPECT_NEAR(soonUp.normalisedElo, 245.67405854855016 * soonUp.ratio, 1e-9);
    // The last undecided ends are the same end.
    const SequentialEstimate unfinished = estimate(SprtContinues, 1000, 1.0);
    EXPECT_EQ(unfinished.ratio, undecidedHigh.ratio);
}

TEST(SequentialEstimateTest, StopsAtTheFirstLookOrderedByTheirRatioOrPlainWhereNothingElseCouldHappen)
{
    // At bounds 49 apart a stop at the first look is one end among many:
    // the ends there are ordered by the ratio y itself, a normal of mean
    // n0 (t - middle) and variance n0 over (t1 - t0), so the estimate is the
    // middle plus y / n0, and the interval 1.96 / sqrt(n0) either side.
    const double n0 = static_cast<double>(SPRT_FIRST_LOOK), z = 1.959963984540054;
    const SprtSettings near = {0.0, 49.0, 0.05, 0.05, 100000};
    const double step = 49.0 / 245.67405854855016, middle = step / 2.0;
    const SequentialEnd early = {SprtAcceptsH1, SPRT_FIRST_LOOK, 3.5, 0.45, 0.0, 3.0};
    const SequentialEstimate read = sequentialEstimate(&near, &early);
    EXPECT_FALSE(read.plain);
    EXPECT_NEAR(read.ratio, middle + 3.5 / step / n0, 1e-8);
    EXPECT_NEAR(read.ratioInterval.low, middle + 3.5 / step / n0 - z / sqrt(n0), 1e-8);
    EXPECT_NEAR(read.ratioInterval.high, middle + 3.5 / step / n0 + z / sqrt(n0), 1e-8);

    // At bounds 3000 apart a test stops at its first look whatever comes:
    // the plain interval, t-hat +- 1.96 sqrt(v / n0), v = 1 + t^2 / 2 for
    // normal pairs, 1 - t skew + t^2 (kurtosis - 1) / 4 for others.
    const SprtSettings far = {-1500.0, 1500.0, 0.05, 0.05, 100000};
    for (double skew : {0.0, 0.8}) {
        const double t = 0.41, kurtosis = 3.0 + skew;
        const SequentialEnd end = {SprtAcceptsH1, SPRT_FIRST_LOOK, 100.0, t, skew, kurtosis};
        const SequentialEstimate estimate = sequentialEstimate(&far, &end);
        const double half = z * sqrt((1.0 - t * skew + t * t * (kurtosis - 1.0) / 4.0) / n0);
        EXPECT_TRUE(estimate.plain);
        EXPECT_NEAR(estimate.ratio, t, 1e-15);
        EXPECT_NEAR(estimate.ratioInterval.low, t - half, 1e-12);
        EXPECT_NEAR(estimate.ratioInterval.high, t + half, 1e-12);
    }
    for (double ratio : {-1e300, -static_cast<double>(INFINITY), static_cast<double>(INFINITY), 0.0}) {
        const SequentialEnd extreme = {ratio > 0.0 ? SprtAcceptsH1 : SprtAcceptsH0, SPRT_FIRST_LOOK, ratio, ratio,
                                       0.0, 3.0};
        const SequentialEstimate result = sequentialEstimate(&far, &extreme);
        EXPECT_FALSE(isnan(result.ratio) || isnan(result.ratioInterval.low) || isnan(result.ratioInterval.high))
            << ratio;
    }
}
