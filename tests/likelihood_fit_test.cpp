#include <gtest/gtest.h>
#include <math.h>

#include <random>
#include <vector>

#include "figures/likelihood_fit.h"

namespace {

struct Sample {
    std::vector<double> values, weights;
};

// The sample's own ratio, mean over standard deviation, the deviation
// taken over the weights as a distribution's.
double ownRatio(const Sample &sample)
{
    double total = 0.0, sum = 0.0;
    for (size_t j = 0; j < sample.values.size(); ++j) {
        total += sample.weights[j];
        sum += sample.weights[j] * sample.values[j];
    }
    const double mean = sum / total;
    double squares = 0.0;
    for (size_t j = 0; j < sample.values.size(); ++j)
        squares += sample.weights[j] * (sample.values[j] - mean) * (sample.values[j] - mean);
    return mean / sqrt(squares / total);
}

double divergence(const Sample &sample, double t)
{
    return divergenceAtRatio(sample.values.data(), sample.weights.data(), sample.values.size(), t);
}

// The same sample with every value negated, in ascending order again.
Sample mirrored(const Sample &sample)
{
    Sample result;
    for (size_t j = sample.values.size(); j-- > 0;) {
        result.values.push_back(-sample.values[j]);
        result.weights.push_back(sample.weights[j]);
    }
    return result;
}

}  // namespace

TEST(LikelihoodFitTest, TwoValuesWorkedByHand)
{
    // On -0.1 and 0.3 a distribution is one weight w on 0.3: mean
    // -0.1 + 0.4 w, deviation 0.4 sqrt(w (1 - w)). A ratio of 0.5 gives
    // 0.2 w^2 - 0.12 w + 0.01 = 0, w = 0.5 (w = 0.1 has a negative mean);
    // -0.5 gives the same roots, w = 0.1 the one of negative mean.
    const Sample sample = {{-0.1, 0.3}, {3.0, 1.0}};
    EXPECT_NEAR(divergence(sample, 0.5), 0.75 * log(0.75 / 0.5) + 0.25 * log(0.25 / 0.5), 1e-14);
    EXPECT_NEAR(divergence(sample, -0.5), 0.75 * log(0.75 / 0.9) + 0.25 * log(0.25 / 0.1), 1e-14);
    // The sample's own mean is 0.
    EXPECT_NEAR(divergence(sample, 0.0), 0.0, 1e-15);
}

// Three values fix the distribution by its mean along the constraint, so
// the fit is a search in one unknown, done in SciPy 1.10.1 over 20,001
// means with every local low point refined by minimize_scalar. These
// samples have two low points each: the nearer is the lowest at t = 2,
// the farther at t = 1, so a search that only follows the slope down from
// the sample finds the wrong one for one of them.
TEST(LikelihoodFitTest, FindsTheLowestOfTwoLowPoints)
{
    const Sample sample = {{-0.3, 0.05, 0.4}, {5.0, 30.0, 5.0}};
    // SciPy: low points 0.41589833085 at m = 0.0523 and 0.27507390316003 at m = 0.1887.
    EXPECT_NEAR(divergence(sample, 1.0), 0.27507390316003133, 1e-12);
    // SciPy: 0.76040208566469 at m = 0.0501 and 1.00346161220 at m = 0.3151.
    EXPECT_NEAR(divergence(sample, 2.0), 0.7604020856646903, 1e-12);
    // A five-valued sample at a far ratio: SciPy's SLSQP on the closest
    // distribution of each mean, over 3,000 means and refined, finds
    // 2.87975864414117 near m = 0.1943 (and a higher low point near 0.0987
    // that SLSQP alone, started from the sample, stops at: 2.9194181).
    const Sample five = {{-0.2, -0.1, 0.0, 0.1, 0.2}, {10.0, 20.0, 40.0, 20.0, 12.0}};
    EXPECT_NEAR(divergence(five, 6.1), 2.8797586441411713, 1e-11);
    // The same sample nearer its own ratio (0.039), checked by SciPy's
    // SLSQP from twenty starts.
    EXPECT_NEAR(divergence(five, -0.5), 0.13785545595062343, 1e-12);
    EXPECT_NEAR(divergence(five, 0.2), 0.013535410681472154, 1e-13);
    EXPECT_NEAR(divergence(five, 0.02), 0.00011291328108590636, 1e-14);
    EXPECT_NEAR(divergence(five, 0.0), 0.0006134265716249299, 1e-14);
}

TEST(LikelihoodFitTest, ZeroAtTheSamplesOwnRatioAndMoreAwayFromIt)
{
    std::mt19937_64 random(5);
    for (int trial = 0; trial < 40; ++trial) {
        Sample sample;
        const int count = 3 + trial % 20;
        for (int j = 0; j < count; ++j) {
            sample.values.push_back(-0.5 + static_cast<double>(j) / count + 0.01 * (trial % 7));
            sample.weights.push_back(1.0 + static_cast<double>(random() % 50));
        }
        const double own = ownRatio(sample);
        EXPECT_NEAR(divergence(sample, own), 0.0, 1e-12) << trial;
        // Farther from the sample's ratio, farther from the sample.
        double last = 0.0;
        for (double step : {0.05, 0.1, 0.2, 0.4}) {
            const double above = divergence(sample, own + step), below = divergence(sample, own - step);
            EXPECT_GT(above, last) << trial << " " << step;
            EXPECT_GT(below, last) << trial << " " << step;
            last = fmax(0.0, fmin(above, below) - 1e-15);
        }
    }
}

TEST(LikelihoodFitTest, MirrorsAndIgnoresScale)
{
    // t is a ratio: negating the values negates it, and scaling them
    // leaves it alone; so does scaling the weights.
    std::mt19937_64 random(11);
    for (int trial = 0; trial < 30; ++trial) {
        Sample sample;
        const int count = 2 + trial % 9;
        double value = -0.6 + 0.05 * static_cast<double>(random() % 10);
        for (int j = 0; j < count; ++j) {
            value += 0.01 + 0.1 * static_cast<double>(random() % 1000) / 1000.0;
            sample.values.push_back(value);
            sample.weights.push_back(1.0 + static_cast<double>(random() % 30));
        }
        const Sample mirror = mirrored(sample);
        Sample scaled = sample;
        for (double &v : scaled.values)
            v *= 0.37;
        for (double &w : scaled.weights)
            w *= 1000.0;
        for (double t : {-1.5, -0.3, -0.02, 0.0, 0.02, 0.3, 1.5}) {
            const double d = divergence(sample, t);
            if (isinf(d)) {
                EXPECT_TRUE(isinf(divergence(mirror, -t)));
                continue;
            }
            EXPECT_NEAR(divergence(mirror, -t), d, 1e-10 * (1.0 + d)) << trial << " " << t;
            EXPECT_NEAR(divergence(scaled, t), d, 1e-10 * (1.0 + d)) << trial << " " << t;
        }
    }
}

TEST(LikelihoodFitTest, SaysWhenNoDistributionOnTheValuesHasTheRatio)
{
    // One value has no deviation.
    EXPECT_TRUE(isinf(divergence({{0.2}, {5.0}}, 0.1)));
    // Values all above zero: no mean of zero or below.
    const Sample positive = {{0.1, 0.2, 0.5}, {1.0, 2.0, 3.0}};
    EXPECT_TRUE(isinf(divergence(positive, 0.0)));
    EXPECT_TRUE(isinf(divergence(positive, -0.2)));
    EXPECT_TRUE(isfinite(divergence(positive, 2.0)));
    // On 0.5 and 1 the ratio (1 + w) / sqrt(w (1 - w)) is at least
    // 2 sqrt 2 (at w = 1/3): below that, nothing.
    const Sample high = {{0.5, 1.0}, {1.0, 1.0}};
    EXPECT_TRUE(isinf(divergence(high, 2.8)));
    EXPECT_TRUE(isfinite(divergence(high, 2.9)));
    EXPECT_TRUE(isinf(divergence(positive, NAN)));
}

TEST(LikelihoodFitTest, NoNaNFromLopsidedWeightsOrFarRatios)
{
    const Sample lopsided = {{-1.0, 0.0, 1.0}, {1e-2, 1e6, 1e-2}};
    const Sample spread = {{-1.0, -0.5, 0.0, 0.25, 1.0}, {1e-9, 3.0, 1e9, 2.0, 1e-9}};
    for (const Sample *sample : {&lopsided, &spread}) {
        for (double t : {-1e6, -6.1, -1.0, -1e-9, 0.0, 1e-9, 1.0, 6.1, 1e6}) {
            const double d = divergence(*sample, t);
            EXPECT_FALSE(isnan(d)) << t;
            EXPECT_GE(d, 0.0) << t;
        }
    }
}
