#include "figures/student_t.h"

#include <math.h>

#include <initializer_list>

static const int MAX_TERMS = 1000000;
static const double EPSILON = 1e-16;
static const double PI = 3.14159265358979323846;

// The continued fraction of the regularized incomplete beta I_x(a, b)
// (modified Lentz), which converges fast for x < (a + 1) / (a + b + 2).
static double betaFraction(double a, double b, double x)
{
    const double tiny = 1e-300;
    double c = 1.0;
    double d = 1.0 - (a + b) * x / (a + 1.0);
    d = 1.0 / (fabs(d) < tiny ? tiny : d);
    double h = d;
    for (int m = 1; m < MAX_TERMS; ++m) {
        // Each step takes the even term, then the odd one.
        const double even = m * (b - m) * x / ((a + 2.0 * m - 1.0) * (a + 2.0 * m));
        const double odd = -(a + m) * (a + b + m) * x / ((a + 2.0 * m) * (a + 2.0 * m + 1.0));
        for (double term : {even, odd}) {
            d = 1.0 + term * d;
            d = 1.0 / (fabs(d) < tiny ? tiny : d);
            c = 1.0 + term / c;
            c = fabs(c) < tiny ? tiny : c;
            h *= d * c;
        }
        if (fabs(d * c - 1.0) < EPSILON)
            return h;
    }
    return NAN;
}

// ln B(a, b). For a large argument, lgamma's values are large and their
// difference would lose digits: Stirling's series for the difference
// instead, ln G(x) = (x - 1/2) ln x - x + ln(2 pi) / 2 + corr(x).
static double logBeta(double a, double b)
{
    const double big = fmax(a, b), small = fmin(a, b);
    if (big < 100.0)
        return lgamma(a) + lgamma(b) - lgamma(a + b);
    const auto correction = [](double x) {
        const double x2 = x * x;
        return (1.0 / 12.0 - (1.0 / 360.0 - 1.0 / (1260.0 * x2)) / x2) / x;
    };
    // ln G(big + small) - ln G(big).
    const double ratio = (big - 0.5) * log1p(small / big) + small * log(big + small) - small +
                         correction(big + small) - correction(big);
    return lgamma(small) - ratio;
}

// I_x(a, b), given x and 1 - x and their logarithms apart so that none
// loses its digits near either end.
struct BetaPoint {
    double x, oneMinusX, logX, logOneMinusX;
};

static double regularizedBeta(double a, double b, BetaPoint p)
{
    if (p.x <= 0.0)
        return 0.0;
    if (p.oneMinusX <= 0.0)
        return 1.0;
    if (p.x > (a + 1.0) / (a + b + 2.0))
        return 1.0 - regularizedBeta(b, a, {p.oneMinusX, p.x, p.logOneMinusX, p.logX});
    const double logFront = a * p.logX + b * p.logOneMinusX - logBeta(a, b);
    return exp(logFront) * betaFraction(a, b, p.x) / a;
}

static bool degreesValid(double degrees)
{
    return degrees >= 1.0 && degrees <= STUDENT_T_MAX_DEGREES;
}

double studentTSurvival(double t, double degreesOfFreedom)
{
    if (!degreesValid(degreesOfFreedom) || isnan(t))
        return NAN;
    if (isinf(t))
        return t > 0.0 ? 0.0 : 1.0;
    // P(|T| > |t|) = I_{v / (v + t^2)}(v / 2, 1 / 2).
    const double v = degreesOfFreedom;
    const double squared = t * t;
    const BetaPoint p = {v / (v + squared), squared / (v + squared), -log1p(squared / v),
                         log(squared) - log(v + squared)};
    const double bothTails = regularizedBeta(v / 2.0, 0.5, p);
    return t >= 0.0 ? bothTails / 2.0 : 1.0 - bothTails / 2.0;
}

static double studentTDensity(double t, double v)
{
    return exp(lgamma((v + 1.0) / 2.0) - lgamma(v / 2.0) - 0.5 * log(v * PI) -
               (v + 1.0) / 2.0 * log1p(t * t / v));
}

double studentTUpperQuantile(double tail, double degreesOfFreedom)
{
    if (!degreesValid(degreesOfFreedom) || !(tail > 0.0 && tail < 1.0))
        return NAN;
    if (tail > 0.5)
        return -studentTUpperQuantile(1.0 - tail, degreesOfFreedom);
    if (tail == 0.5)
        return 0.0;
    // A bracket [low, high] with P(T > low) > tail >= P(T > high), then
    // Newton's steps, halving the bracket whenever a step would leave it.
    double low = 0.0;
    double high = 1.0;
    while (studentTSurvival(high, degreesOfFreedom) > tail) {
        low = high;
        high *= 2.0;
        if (isinf(high))
            return NAN;
    }
    double t = (low + high) / 2.0;
    for (int step = 0; step < 400; ++step) {
        const double excess = studentTSurvival(t, degreesOfFreedom) - tail;
        if (excess == 0.0)
            return t;
        if (excess > 0.0)
            low = t;
        else
            high = t;
        double next = t + excess / studentTDensity(t, degreesOfFreedom);
        if (!(next > low && next < high))
            next = (low + high) / 2.0;
        if (fabs(next - t) <= 1e-15 * fabs(t) || next == low || next == high)
            return next;
        t = next;
    }
    return t;
}
