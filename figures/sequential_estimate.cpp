#include "figures/sequential_estimate.h"

#include <math.h>

static const double SQRT2 = 1.4142135623730951;
static const double LOG_SQRT_2PI = 0.91893853320467274;

// ln P(Z <= x) for a standard normal Z, keeping its digits far into the
// lower tail (the asymptotic series once erfc would underflow).
static double logNormalBelow(double x)
{
    if (x > -20.0)
        return log(0.5 * erfc(-x / SQRT2));
    const double inverse = 1.0 / (x * x);
    return -0.5 * x * x - log(-x) - LOG_SQRT_2PI + log1p(-inverse * (1.0 - 3.0 * inverse * (1.0 - 5.0 * inverse)));
}

// ln(P(l < Z <= u)) for l < u.
static double logNormalBetween(double l, double u)
{
    if (!(u > l))
        return -INFINITY;
    if (u <= 0.0) {
        const double upper = logNormalBelow(u);
        return upper + log1p(-exp(logNormalBelow(l) - upper));
    }
    if (l >= 0.0) {
        const double upper = logNormalBelow(-l);
        return upper + log1p(-exp(logNormalBelow(-u) - upper));
    }
    return log(1.0 - 0.5 * erfc(u / SQRT2) - 0.5 * erfc(-l / SQRT2));
}

// e^scale times the chance that motion of drift v from 0 has reached a
// level c > 0 within `time`: Phi((v T - c) / sqrt T) + e^(2 v c) Phi((-c - v T) / sqrt T).
static double scaledPassage(double scale, double c, double v, double time)
{
    const double root = sqrt(time);
    return exp(scale + logNormalBelow((v * time - c) / root)) +
           exp(scale + 2.0 * v * c + logNormalBelow((-c - v * time) / root));
}

// Two ways to the same chances, for motion between lower and upper
// bounds L apart: the method of images sums reflected normal densities and
// needs few of them while the time is short beside L^2; the expansion in
// the interval's sine modes, whose terms fall as e^(-n^2 pi^2 T / 2 L^2),
// needs few once it is long. Each is used where it is quick.
static const double PI = 3.14159265358979323846;

// The images: from 0 with the bounds at b > 0 and b - L, the density of
// reaching b first at s is the sum over k of e^(v (b - c_k)) times the
// one-sided passage density to c_k = b + 2 k L (a negative c_k counting
// as a passage to |c_k| with the drift reversed, taken away).
static double upperWithinByImages(double b, double width, double drift, double time)
{
    double sum = 0.0;
    for (int k = 0; k < 1000; ++k) {
        double part = 0.0;
        for (int side = k == 0 ? 1 : -1; side <= 1; side += 2) {
            const double c = b + 2.0 * side * k * width;
            const double scale = drift * (b - c);
            part += c > 0.0 ? scaledPassage(scale, c, drift, time) : -scaledPassage(scale, -c, -drift, time);
        }
        sum += part;
        if (k >= 2 && fabs(part) <= 1e-17 * fmax(fabs(sum), 1e-300))
            break;
    }
    return sum;
}

// The chance of reaching b before b - L at all, from 0 (the gambler's
// ruin of Brownian motion): (1 - e^(2 v a)) / (1 - e^(-2 v L)) with
// a = b - L, written so that no exponent is positive.
static double upperEventually(double b, double width, double drift)
{
    const double a = b - width;
    if (fabs(drift * width) < 1e-12)
        return -a / width;
    if (drift > 0.0)
        return expm1(2.0 * drift * a) / expm1(-2.0 * drift * width);
    return exp(2.0 * drift * b) * expm1(-2.0 * drift * a) / expm1(2.0 * drift * width);
}

// The sine modes: with u = y - a, the density of motion not yet stopped
// is e^(v (u - u0) - v^2 T / 2) (2 / L) sum over n of sin(k u0) sin(k u)
// e^(-k^2 T / 2), k = n pi / L. Reaching b after T takes the flux through
// b from T on, integrated in closed form.
static double upperWithinByModes(double b, double width, double drift, double time)
{
    const double start = width - b;  // u0
    double later = 0.0;
    for (int n = 1; n < 1000; ++n) {
        const double k = n * PI / width;
        const double rate = 0.5 * (drift * drift + k * k);
        const double term = (n % 2 == 0 ? 1.0 : -1.0) * k * sin(k * start) * exp(drift * b - rate * time) / rate;
        later += term;
        if (k * k * time > 80.0 && fabs(term) <= 1e-17 * fmax(fabs(later), 1e-300))
            break;
    }
    return upperEventually(b, width, drift) + later / width;
}

double chanceUpperWithin(double start, double drift, double lower, double upper, double time)
{
    if (!(time > 0.0))
        return start >= upper ? 1.0 : 0.0;
    const double b = upper - start, width = upper - lower;
    const double chance = time <= width * width ? upperWithinByImages(b, width, drift, time)
                                                : upperWithinByModes(b, width, drift, time);
    return fmin(1.0, fmax(0.0, chance));
}

// The images again: the density at z after T from 0 is e^(v z - v^2 T / 2)
// times the sum over k of phi_T(z - 2 k L) - phi_T(z - 2 b - 2 k L); each
// image integrates over [from, b] in closed form.
static double stillAboveByImages(double b, double width, double drift, double time, double from)
{
    const double root = sqrt(time);
    // e^(v c) P(from < N(c + v T, T) <= b).
    const auto image = [&](double c) {
        return exp(drift * c + logNormalBetween((from - c - drift * time) / root, (b - c - drift * time) / root));
    };
    double sum = 0.0;
    for (int k = 0; k < 1000; ++k) {
        double part = 0.0;
        for (int side = k == 0 ? 1 : -1; side <= 1; side += 2) {
            const double shift = 2.0 * side * k * width;
            part += image(shift) - image(2.0 * b + shift);
        }
        sum += part;
        if (k >= 2 && fabs(part) <= 1e-17 * fmax(fabs(sum), 1e-300))
            break;
    }
    return sum;
}

// The sine modes again, each integrated from u1 to L:
// the integral of e^(v u) sin(k u) is e^(v u) (v sin(k u) - k cos(k u)) / (v^2 + k^2).
static double stillAboveByModes(double b, double width, double drift, double time, double from)
{
    const double start = width - b, u1 = from - (b - width);
    double sum = 0.0;
    for (int n = 1; n < 1000; ++n) {
        const double k = n * PI / width;
        const double scale = drift * drift + k * k;
        const auto antiderivative = [&](double u) {
            return exp(drift * (u - start) - 0.5 * (drift * drift + k * k) * time) *
                   (drift * sin(k * u) - k * cos(k * u)) / scale;
        };
        const double term = sin(k * start) * (antiderivative(width) - antiderivative(u1));
        sum += term;
        if (k * k * time > 80.0 && fabs(term) <= 1e-17 * fmax(fabs(sum), 1e-300))
            break;
    }
    return 2.0 * sum / width;
}

double chanceStillAbove(double start, double drift, double lower, double upper, double time, double at)
{
    if (!(time > 0.0))
        return start >= at && start < upper && start > lower ? 1.0 : 0.0;
    const double b = upper - start, width = upper - lower, from = fmax(at, lower) - start;
    if (!(from < b))
        return 0.0;
    const double chance = time <= width * width ? stillAboveByImages(b, width, drift, time, from)
                                                : stillAboveByModes(b, width, drift, time, from);
    return fmin(1.0, fmax(0.0, chance));
}

namespace {

// The test in the Brownian picture: Y = (log-likelihood ratio) / (t1 - t0),
// whose drift a pair is about t - (t0 + t1) / 2 for the true ratio t.
struct Design {
    double step, middle;  // t1 - t0, (t0 + t1) / 2
    double lower, upper;  // Wald's bounds over step: where the motion stops
    double firstLower, firstUpper;  // the test's own bounds over step: where it stops at the first look
    double firstLook;
};

// Gauss-Legendre nodes and weights on [-1, 1].
const int NODES = 24;
struct Quadrature {
    double nodes[NODES], weights[NODES];
};

Quadrature legendre()
{
    Quadrature rule = {};
    for (int i = 0; i < NODES; ++i) {
        // Newton's method on P_n from Tricomi's first guess.
        double x = cos(PI * (i + 0.75) / (NODES + 0.5));
        double derivative = 0.0;
        for (int step = 0; step < 100; ++step) {
            double p0 = 1.0, p1 = x;
            for (int k = 2; k <= NODES; ++k) {
                const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            derivative = NODES * (x * p1 - p0) / (x * x - 1.0);
            const double move = p1 / derivative;
            x -= move;
            if (fabs(move) < 1e-16)
                break;
        }
        rule.nodes[i] = x;
        rule.weights[i] = 2.0 / ((1.0 - x * x) * derivative * derivative);
    }
    return rule;
}

}  // namespace

// P(N(mean, variance) >= y).
static double normalAbove(double y, double mean, double variance)
{
    return 0.5 * erfc((y - mean) / sqrt(2.0 * variance));
}

// The integral over the motion's place y0 at the first look, where the
// test went on, of f(y0): y0 ~ N(mu n0, n0) cut to the first look's bounds.
template <typename Function>
static double overFirstLook(const Design &design, double drift, Function f)
{
    static const Quadrature rule = legendre();
    const double n0 = design.firstLook, root = sqrt(n0), centre = drift * n0;
    const double from = fmax((design.firstLower - centre) / root, -9.0);
    const double to = fmin((design.firstUpper - centre) / root, 9.0);
    if (!(from < to))
        return 0.0;
    const double half = 0.5 * (to - from), middle = 0.5 * (to + from);
    double sum = 0.0;
    for (int i = 0; i < NODES; ++i) {
        const double z = middle + half * rule.nodes[i];
        sum += rule.weights[i] * exp(-0.5 * z * z) * f(centre + root * z);
    }
    return sum * half / sqrt(2.0 * PI);
}

// P_mu(an end at least as high as the observed one, in the stagewise
// ordering), with y the observed end's Y.
static double chanceAtLeastScaled(const Design &design, const SequentialEnd &end, double y, double drift)
{
    const double n0 = design.firstLook, centre = drift * n0;
    const double after = static_cast<double>(end.pairs) - n0;
    // At the first look the ends are ordered by Y itself.
    if (!(after > 0.0))
        return normalAbove(y, centre, n0);
    const double upperAtFirst = normalAbove(design.firstUpper, centre, n0);
    if (end.state == SprtAcceptsH1)
        return upperAtFirst + overFirstLook(design, drift, [&](double start) {
                   return chanceUpperWithin(start, drift, design.lower, design.upper, after);
               });
    if (end.state == SprtAcceptsH0) {
        const double lowerAtFirst = 1.0 - normalAbove(design.firstLower, centre, n0);
        // Reaching the lower bound is reaching the upper one of the mirror image.
        return 1.0 - lowerAtFirst - overFirstLook(design, drift, [&](double start) {
                   return chanceUpperWithin(-start, -drift, -design.upper, -design.lower, after);
               });
    }
    const double at = fmin(fmax(y, design.lower), design.upper);
    return upperAtFirst + overFirstLook(design, drift, [&](double start) {
               return chanceUpperWithin(start, drift, design.lower, design.upper, after) +
                      chanceStillAbove(start, drift, design.lower, design.upper, after, at);
           });
}

// The same under the true ratio `ratio`, whose drift is ratio - middle.
static double chanceAtLeast(const Design &design, const SequentialEnd &end, double y, double ratio)
{
    return chanceAtLeastScaled(design, end, y, ratio - design.middle);
}

// The ratio under which the observed end has `share` of the ends at or
// above it: the chance grows with the ratio, so it is bracketed and then
// found by regula falsi with the Illinois rule.
static double ratioAtShare(const Design &design, const SequentialEnd &end, double y, double share)
{
    const double n = static_cast<double>(end.pairs);
    const double guess = design.middle + y / n, width = 4.0 / sqrt(n) + 1e-3;
    double low = guess - width, high = guess + width;
    double atLow = chanceAtLeast(design, end, y, low) - share, atHigh = chanceAtLeast(design, end, y, high) - share;
    for (int i = 0; i < 60 && atLow > 0.0; ++i) {
        high = low;
        atHigh = atLow;
        low -= width * ldexp(1.0, i);
        atLow = chanceAtLeast(design, end, y, low) - share;
    }
    for (int i = 0; i < 60 && atHigh < 0.0; ++i) {
        low = high;
        atLow = atHigh;
        high += width * ldexp(1.0, i);
        atHigh = chanceAtLeast(design, end, y, high) - share;
    }
    if (!(atLow <= 0.0 && atHigh >= 0.0))
        return atLow > 0.0 ? low : high;
    int kept = 0;
    for (int step = 0; step < 200 && high - low > 1e-9 * (1.0 + fabs(low)); ++step) {
        double middle = atHigh > atLow ? low - atLow * (high - low) / (atHigh - atLow) : 0.5 * (low + high);
        if (!(middle > low && middle < high))
            middle = 0.5 * (low + high);
        const double at = chanceAtLeast(design, end, y, middle) - share;
        if (at == 0.0)
            return middle;
        if (at < 0.0) {
            low = middle;
            atLow = at;
            if (kept == 1)
                atHigh *= 0.5;
            kept = 1;
        } else {
            high = middle;
            atHigh = at;
            if (kept == -1)
                atLow *= 0.5;
            kept = -1;
        }
    }
    return 0.5 * (low + high);
}

SequentialEstimate sequentialEstimate(const SprtSettings *settings, const SequentialEnd *end)
{
    const SprtLimits limits = sprtLimits(settings);
    const double t0 = ratioOfNormalisedElo(settings->elo0), t1 = ratioOfNormalisedElo(settings->elo1);
    Design design;
    design.step = t1 - t0;
    design.middle = 0.5 * (t0 + t1);
    design.lower = limits.waldLower / design.step;
    design.upper = limits.waldUpper / design.step;
    design.firstLower = limits.lower / design.step;
    design.firstUpper = limits.upper / design.step;
    design.firstLook = static_cast<double>(limits.firstLook);
    SequentialEnd observed = *end;
    if (observed.pairs < limits.firstLook)
        observed.pairs = limits.firstLook;
    if (observed.state == SprtContinues)
        observed.state = SprtUndecided;
    const double y = isfinite(observed.logLikelihoodRatio) ? observed.logLikelihoodRatio / design.step
                                                           : copysign(1e300, observed.logLikelihoodRatio);
    SequentialEstimate estimate;
    // A test whose truth lies far beyond its bounds stops at its first look
    // whatever its pairs: there is no choosing among ends, and the plain
    // interval at the stop, with the ratio's own variance, is unbiased. The
    // Brownian picture would read a far ratio wrongly besides, its
    // likelihood ratio being far from a straight line of t-hat out there.
    const double n0 = design.firstLook, drift = observed.ratio - design.middle;
    const double stopsAtFirst = normalAbove(design.firstUpper, drift * n0, n0) +
                                (1.0 - normalAbove(design.firstLower, drift * n0, n0));
    if (observed.pairs == limits.firstLook && observed.state != SprtUndecided && isfinite(observed.ratio) &&
        stopsAtFirst >= 0.99) {
        const double t = observed.ratio;
        const double spread = fmax(0.0, 1.0 - t * observed.skewness + t * t * (observed.kurtosis - 1.0) / 4.0);
        const double half = Z_95 * sqrt(spread / n0);
        estimate.ratio = t;
        estimate.ratioInterval = {t - half, t + half};
        estimate.plain = true;
    } else {
        estimate.ratio = ratioAtShare(design, observed, y, 0.5);
        estimate.ratioInterval = {ratioAtShare(design, observed, y, 0.025), ratioAtShare(design, observed, y, 0.975)};
        estimate.plain = false;
    }
    estimate.normalisedElo = normalisedEloOfRatio(estimate.ratio);
    estimate.normalisedEloInterval = {normalisedEloOfRatio(estimate.ratioInterval.low),
                                      normalisedEloOfRatio(estimate.ratioInterval.high)};
    return estimate;
}
