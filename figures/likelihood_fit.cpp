#include "figures/likelihood_fit.h"

#include <math.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

// How the fit is found. Write x for the values, p for the sample's
// weights as a distribution, and for a fit q its mean m and second moment
// s = E x^2. For t > 0 the constraint m / sd = t is m > 0 and
// s = kappa m^2 with kappa = 1 + 1 / t^2: a curve through the plane of
// (m, s). For each point of that plane the closest q with those two
// moments is a convex problem whose dual has two unknowns (Owen's
// empirical likelihood): KL = max over g of sum p ln(1 + g.(x - m,
// x^2 - s)), solved by Newton's method. The fit is the lowest point of
// that divergence along the curve. Along the curve it may have more than
// one low point (a sample of few values bunched in two places does), so
// the curve is sampled first, between the points where it leaves the
// moments that the values can reach, and each low point found is followed
// down by Newton's method on the divergence's slope. The dual gives both
// derivatives: the slope is g.e, with e = (-1, -2 kappa m) how (x - m,
// x^2 - s) moves with m, and the curvature follows from how g moves. For
// t < 0 the values are mirrored; t = 0 is the single constraint m = 0.

namespace {

struct Sample {
    const double *x;
    std::vector<double> p;  // the weights over their sum
    size_t count;
    std::vector<double> terms;  // 1 + g.(x - m, x^2 - s) at the dual's last point
};

struct Dual {
    double g1, g2;
};

// A point of the curve s = kappa m^2: the divergence there, and its
// slope and curvature in m.
struct CurvePoint {
    double m, divergence, slope, curvature;
    Dual dual, move;  // the dual's solution and how it moves with m
};

struct Span {
    double low, high;
};

const int NEWTON_STEPS = 200;
// Newton's decrement at which the dual is solved: finely for a result,
// coarsely for the points that only show where the low points are.
const double FINE = 1e-26, COARSE = 1e-6;
const double UNREACHABLE = INFINITY;

}  // namespace

// The dual's terms 1 + g.(x - m, x^2 - s) into sample->terms; false where
// one is not positive.
static bool dualTerms(Sample *sample, double m, double s, double g1, double g2)
{
    for (size_t j = 0; j < sample->count; ++j) {
        const double x = sample->x[j];
        const double term = 1.0 + g1 * (x - m) + g2 * (x * x - s);
        if (!(term > 0.0))
            return false;
        sample->terms[j] = term;
    }
    return true;
}

// The dual's objective from its terms.
static double dualObjective(const Sample &sample)
{
    double sum = 0.0;
    for (size_t j = 0; j < sample.count; ++j)
        sum += sample.p[j] * log(sample.terms[j]);
    return sum;
}

// KL from the sample to the closest distribution with mean m and second
// moment s, from the dual's unknowns in *dual (a start, updated to the
// solution), to within `tolerance`. Infinity when Newton's method runs
// away, as it does outside the moments the values reach.
// Three values: the two moments fix the distribution, q solving
// q0 + q1 + q2 = 1, sum q x = m, sum q x^2 = s, and the dual's terms are
// p / q.
static double threeValueDivergence(Sample *sample, double m, double s, Dual *dual)
{
    const double *x = sample->x;
    // Lagrange's form: q_j = E[(x - x_k)(x - x_l)] / ((x_j - x_k)(x_j - x_l)).
    double divergence = 0.0;
    for (size_t j = 0; j < 3; ++j) {
        const double k = x[(j + 1) % 3], l = x[(j + 2) % 3];
        const double q = (s - (k + l) * m + k * l) / ((x[j] - k) * (x[j] - l));
        if (!(q > 0.0))
            return UNREACHABLE;
        sample->terms[j] = sample->p[j] / q;
        divergence += sample->p[j] * log(sample->terms[j]);
    }
    // g.(x_j - m, x_j^2 - s) = terms_j - 1 for the two end values.
    const double u0 = x[0] - m, v0 = x[0] * x[0] - s, u2 = x[2] - m, v2 = x[2] * x[2] - s;
    const double determinant = u0 * v2 - u2 * v0;
    const double r0 = sample->terms[0] - 1.0, r2 = sample->terms[2] - 1.0;
    dual->g1 = (r0 * v2 - r2 * v0) / determinant;
    dual->g2 = (u0 * r2 - u2 * r0) / determinant;
    return divergence;
}

static double momentDivergence(Sample *sample, double m, double s, Dual *dual, double tolerance)
{
    const size_t n = sample->count;
    if (n == 3)
        return threeValueDivergence(sample, m, s, dual);
    double g1 = dual->g1, g2 = dual->g2;
    if (!dualTerms(sample, m, s, g1, g2)) {
        g1 = g2 = 0.0;
        dualTerms(sample, m, s, g1, g2);
    }
    double value = dualObjective(*sample);
    bool valueCurrent = true;
    for (int step = 0; step < NEWTON_STEPS; ++step) {
        double grad1 = 0.0, grad2 = 0.0, h11 = 0.0, h12 = 0.0, h22 = 0.0;
        for (size_t j = 0; j < n; ++j) {
            const double u = sample->x[j] - m, v = sample->x[j] * sample->x[j] - s;
            const double inverse = 1.0 / sample->terms[j];
            const double w = sample->p[j] * inverse;
            const double ww = w * inverse;
            grad1 += w * u;
            grad2 += w * v;
            h11 += ww * u * u;
            h12 += ww * u * v;
            h22 += ww * v * v;
        }
        // The Newton step solves (-Hessian) step = gradient; it gains about
        // half the decrement.
        const double determinant = h11 * h22 - h12 * h12;
        if (!(determinant > 0.0))
            break;
        const double step1 = (h22 * grad1 - h12 * grad2) / determinant;
        const double step2 = (h11 * grad2 - h12 * grad1) / determinant;
        const double decrement = grad1 * step1 + grad2 * step2;
        if (!(decrement > tolerance))
            break;
        // No further than nine tenths of the way to where a term would
        // reach zero.
        double size = 1.0;
        for (size_t j = 0; j < n; ++j) {
            const double x = sample->x[j];
            const double change = step1 * (x - m) + step2 * (x * x - s);
            if (change < 0.0)
                size = fmin(size, -0.9 * sample->terms[j] / change);
        }
        // Close to the solution the step is taken as it comes: the
        // objective is a sum of logarithmic barriers, self-concordant, on
        // which Newton's full step is sure once the decrement is below a
        // quarter or so. Further away it must gain (Armijo's rule).
        const bool close = decrement < 0.05;
        if (!close && !valueCurrent)
            value = dualObjective(*sample);
        double next = value;
        for (; size > 1e-20; size *= 0.5) {
            if (!dualTerms(sample, m, s, g1 + size * step1, g2 + size * step2))
                continue;
            if (close)
                break;
            next = dualObjective(*sample);
            if (next >= value + 0.25 * size * decrement)
                break;
        }
        if (size <= 1e-20) {
            dualTerms(sample, m, s, g1, g2);
            break;
        }
        g1 += size * step1;
        g2 += size * step2;
        valueCurrent = !close;
        value = next;
        // Runaway: the moments lie outside what the values reach.
        if (valueCurrent && value > 700.0)
            return UNREACHABLE;
    }
    dual->g1 = g1;
    dual->g2 = g2;
    return dualObjective(*sample);
}

// The point at m, the dual started from `near` carried along its own
// movement.
static CurvePoint curvePoint(Sample *sample, double kappa, double m, const CurvePoint &near, double tolerance)
{
    const double s = kappa * m * m;
    Dual solution = {near.dual.g1, near.dual.g2};
    if (isfinite(near.move.g1) && isfinite(near.move.g2)) {
        solution.g1 += (m - near.m) * near.move.g1;
        solution.g2 += (m - near.m) * near.move.g2;
    }
    Dual *dual = &solution;
    const double divergence = momentDivergence(sample, m, s, dual, tolerance);
    if (isinf(divergence))
        return {m, divergence, NAN, NAN, {0.0, 0.0}, {NAN, NAN}};
    // With A = sum p g g' / t^2 and c = sum p g / t^2 over the terms t, the
    // dual's solution moves as A g' = e - (g.e) c.
    double a11 = 0.0, a12 = 0.0, a22 = 0.0, c1 = 0.0, c2 = 0.0;
    for (size_t j = 0; j < sample->count; ++j) {
        const double u = sample->x[j] - m, v = sample->x[j] * sample->x[j] - s;
        const double inverse = 1.0 / sample->terms[j];
        const double ww = sample->p[j] * inverse * inverse;
        a11 += ww * u * u;
        a12 += ww * u * v;
        a22 += ww * v * v;
        c1 += ww * u;
        c2 += ww * v;
    }
    const double e1 = -1.0, e2 = -2.0 * kappa * m;
    const double slope = dual->g1 * e1 + dual->g2 * e2;
    const double b1 = e1 - slope * c1, b2 = e2 - slope * c2;
    const double determinant = a11 * a22 - a12 * a12;
    const double move1 = (a22 * b1 - a12 * b2) / determinant, move2 = (a11 * b2 - a12 * b1) / determinant;
    // d/dm of g.e, e's own change being (0, -2 kappa).
    const double curvature = move1 * e1 + move2 * e2 - 2.0 * kappa * dual->g2;
    return {m, divergence, slope, curvature, solution, {move1, move2}};
}

// The means m > 0 at which (m, kappa m^2) lies strictly inside the
// moments that the values reach: below the chord of the two end values,
// above each chord of neighbouring values.
static std::vector<Span> reachableMeans(const Sample &sample, double kappa)
{
    const size_t n = sample.count;
    // kappa m^2 - (a + b) m + a b < 0 between its roots: there the curve is
    // below the chord of a and b.
    const auto roots = [kappa](double a, double b, double *low, double *high) {
        const double discriminant = (a + b) * (a + b) - 4.0 * kappa * a * b;
        if (discriminant <= 0.0)
            return false;
        const double root = sqrt(discriminant);
        // The roots without cancellation: their product is a b / kappa.
        const double big = (a + b) >= 0.0 ? (a + b + root) / (2.0 * kappa) : (a + b - root) / (2.0 * kappa);
        const double small = big != 0.0 ? a * b / (kappa * big) : 0.0;
        *low = fmin(big, small);
        *high = fmax(big, small);
        return true;
    };
    double low = 0.0, high = 0.0;
    if (!roots(sample.x[0], sample.x[n - 1], &low, &high) || high <= 0.0)
        return {};
    std::vector<Span> spans = {{fmax(low, 0.0), high}};
    for (size_t j = 0; j + 1 < n; ++j) {
        double cutLow = 0.0, cutHigh = 0.0;
        if (!roots(sample.x[j], sample.x[j + 1], &cutLow, &cutHigh))
            continue;
        // Below that chord matters only over its own stretch of values.
        cutLow = fmax(cutLow, sample.x[j]);
        cutHigh = fmin(cutHigh, sample.x[j + 1]);
        if (cutLow >= cutHigh)
            continue;
        std::vector<Span> kept;
        for (const Span &span : spans) {
            if (cutHigh <= span.low || cutLow >= span.high) {
                kept.push_back(span);
                continue;
            }
            if (span.low < cutLow)
                kept.push_back({span.low, cutLow});
            if (cutHigh < span.high)
                kept.push_back({cutHigh, span.high});
        }
        spans = kept;
    }
    return spans;
}

// The low point between `left` (slope below zero, or a span's end) and
// `right` (slope above zero, or a span's end): Newton's steps on the slope
// while they stay in the bracket, else a step by the bracket's slopes
// (regula falsi, each side's slope halved when it is kept twice, the
// Illinois rule) or its middle.
static double followDown(Sample *sample, double kappa, CurvePoint left, CurvePoint right, const CurvePoint &start)
{
    // The start was found coarsely: solved again finely, it picks the side.
    CurvePoint here = curvePoint(sample, kappa, start.m, start, FINE);
    double best = here.divergence;
    if (isnan(here.slope) || here.slope == 0.0)
        return best;
    if (here.slope < 0.0)
        left = here;
    else
        right = here;
    int kept = 0;  // the side kept last: -1 left, 1 right
    for (int step = 0; step < 100; ++step) {
        double m = here.m - here.slope / here.curvature;
        const double margin = 1e-3 * (right.m - left.m);
        if (!(here.curvature > 0.0 && m > left.m + margin && m < right.m - margin)) {
            m = 0.5 * (left.m + right.m);
            if (isfinite(left.slope) && isfinite(right.slope) && right.slope > left.slope)
                m = left.m - left.slope * (right.m - left.m) / (right.slope - left.slope);
        }
        if (!(m > left.m && m < right.m))
            break;
        const double moved = fabs(m - here.m);
        here = curvePoint(sample, kappa, m, here, FINE);
        best = fmin(best, here.divergence);
        if (isnan(here.slope) || here.slope == 0.0)
            break;
        if (here.slope < 0.0) {
            left = here;
            if (kept == 1)
                right.slope *= 0.5;
            kept = 1;
        } else {
            right = here;
            if (kept == -1)
                left.slope *= 0.5;
            kept = -1;
        }
        // At a low point the divergence is flat: once the last move times
        // the slope is below its rounding, nothing lower is left.
        if (moved * fabs(here.slope) <= 1e-17 || (right.m - left.m) * fabs(here.slope) <= 1e-17)
            break;
    }
    return best;
}

// The fit for t > 0. A first point where a normal sample's fit would be
// bounds the search: Pinsker's inequality, TV <= sqrt(KL / 2), keeps any
// distribution closer than it within range * sqrt(KL / 2) of the sample's
// own mean and second moment. The curve is sampled over what is left.
static double positiveRatioDivergence(Sample *sample, double t)
{
    const double kappa = 1.0 + 1.0 / (t * t);
    if (!(kappa > 1.0))
        return UNREACHABLE;
    const std::vector<Span> spans = reachableMeans(*sample, kappa);
    if (spans.empty())
        return UNREACHABLE;
    const size_t n = sample->count;
    double mean = 0.0, second = 0.0;
    for (size_t j = 0; j < n; ++j) {
        mean += sample->p[j] * sample->x[j];
        second += sample->p[j] * sample->x[j] * sample->x[j];
    }
    const double sd = sqrt(fmax(0.0, second - mean * mean));
    const double low = sample->x[0], high = sample->x[n - 1];
    const double squareRange = fmax(low * low, high * high) - (low <= 0.0 && high >= 0.0 ? 0.0 : fmin(low * low, high * high));

    // A normal sample's fit keeps m / sd = t at the least cost of moving
    // the mean, (m - mean)^2 / 2 sd^2, and the deviation, (d - sd)^2 / sd^2.
    double first = t * (t * mean + 2.0 * sd) / (t * t + 2.0);
    const Span *home = &spans[0];
    for (const Span &span : spans) {
        const double gap = first < span.low ? span.low - first : first > span.high ? first - span.high : 0.0;
        const double homeGap = first < home->low ? home->low - first : first > home->high ? first - home->high : 0.0;
        if (gap < homeGap)
            home = &span;
    }
    if (!(first > home->low && first < home->high))
        first = 0.5 * (home->low + home->high);
    const CurvePoint none = {0.0, UNREACHABLE, NAN, NAN, {0.0, 0.0}, {NAN, NAN}};
    const CurvePoint guess = curvePoint(sample, kappa, first, none, COARSE);
    // The guess was solved coarsely, its divergence low by up to COARSE.
    const double reach = sqrt((guess.divergence + COARSE) / 2.0);
    double best = UNREACHABLE;
    double windowLow = 0.0, windowHigh = INFINITY;
    if (isfinite(reach)) {
        windowLow = fmax(mean - (high - low) * reach, sqrt(fmax(0.0, second - squareRange * reach) / kappa));
        windowHigh = fmin(mean + (high - low) * reach, sqrt((second + squareRange * reach) / kappa));
    }

    const int POINTS = 6;
    for (const Span &span : spans) {
        const double from = fmax(span.low, windowLow), to = fmin(span.high, windowHigh);
        if (!(from < to))
            continue;
        // A span's own ends stand for points of infinite divergence, the
        // slope falling to the left end and rising to the right one; a
        // window's ends are points of the curve.
        std::vector<double> places;
        if (from > span.low)
            places.push_back(from);
        for (int i = 0; i < POINTS; ++i)
            places.push_back(from + (to - from) * (i + 0.5) / POINTS);
        if (to < span.high)
            places.push_back(to);
        if (&span == home)
            places.insert(std::upper_bound(places.begin(), places.end(), first), first);
        std::vector<CurvePoint> curve = {{span.low, UNREACHABLE, -INFINITY, NAN, {0.0, 0.0}, {NAN, NAN}}};
        for (double m : places)
            curve.push_back(m == first ? guess : curvePoint(sample, kappa, m, curve.back(), COARSE));
        curve.push_back({span.high, UNREACHABLE, INFINITY, NAN, {0.0, 0.0}, {NAN, NAN}});
        for (size_t i = 1; i + 1 < curve.size(); ++i) {
            const CurvePoint &here = curve[i];
            if (here.divergence <= curve[i - 1].divergence && here.divergence <= curve[i + 1].divergence)
                best = fmin(best, followDown(sample, kappa, curve[i - 1], curve[i + 1], here));
        }
    }
    return best;
}

// KL to the closest distribution of mean zero: max over g of
// sum p ln(1 + g x), one unknown.
static double zeroMeanDivergence(const Sample &sample)
{
    const size_t n = sample.count;
    if (!(sample.x[0] < 0.0 && sample.x[n - 1] > 0.0))
        return UNREACHABLE;
    double g = 0.0, value = 0.0;
    for (int step = 0; step < NEWTON_STEPS; ++step) {
        double grad = 0.0, curvature = 0.0;
        for (size_t j = 0; j < n; ++j) {
            const double inverse = 1.0 / (1.0 + g * sample.x[j]);
            const double w = sample.p[j] * inverse;
            grad += w * sample.x[j];
            curvature += w * inverse * sample.x[j] * sample.x[j];
        }
        const double stepLength = grad / curvature;
        const double decrement = grad * stepLength;
        if (!(decrement > 1e-26))
            break;
        double size = 1.0, next = 0.0;
        for (;; size *= 0.5) {
            if (size <= 1e-20)
                return value;
            bool inside = true;
            next = 0.0;
            for (size_t j = 0; j < n && inside; ++j) {
                const double term = 1.0 + (g + size * stepLength) * sample.x[j];
                inside = term > 0.0;
                if (inside)
                    next += sample.p[j] * log(term);
            }
            if (inside && (decrement <= 1e-12 || next >= value + 0.25 * size * decrement))
                break;
        }
        g += size * stepLength;
        value = next;
    }
    return value;
}

// Two values: a distribution is one weight w on the upper value, and
// m / sd = t is a quadratic in w.
static double twoValueDivergence(const Sample &sample, double t)
{
    const double a = sample.x[0], spread = sample.x[1] - sample.x[0];
    // (a + w spread)^2 = t^2 spread^2 w (1 - w), with a + w spread of t's sign.
    const double qa = spread * spread * (1.0 + t * t), qb = 2.0 * a * spread - t * t * spread * spread, qc = a * a;
    const double discriminant = qb * qb - 4.0 * qa * qc;
    if (discriminant < 0.0)
        return UNREACHABLE;
    double best = UNREACHABLE;
    for (double sign : {-1.0, 1.0}) {
        const double w = (-qb + sign * sqrt(discriminant)) / (2.0 * qa);
        const double mean = a + w * spread;
        if (!(w > 0.0 && w < 1.0) || (t > 0.0 && mean <= 0.0) || (t < 0.0 && mean >= 0.0))
            continue;
        const double divergence = sample.p[0] * log(sample.p[0] / (1.0 - w)) + sample.p[1] * log(sample.p[1] / w);
        best = fmin(best, divergence);
    }
    return best;
}

double divergenceAtRatio(const double *values, const double *weights, size_t count, double t)
{
    if (count < 2 || isnan(t))
        return UNREACHABLE;
    Sample sample = {values, std::vector<double>(count), count, std::vector<double>(count)};
    double total = 0.0;
    for (size_t j = 0; j < count; ++j)
        total += weights[j];
    for (size_t j = 0; j < count; ++j)
        sample.p[j] = weights[j] / total;
    std::vector<double> mirrored;
    if (t < 0.0) {
        mirrored.resize(count);
        for (size_t j = 0; j < count; ++j)
            mirrored[j] = -values[count - 1 - j];
        sample.x = mirrored.data();
        const std::vector<double> p(sample.p.rbegin(), sample.p.rend());
        sample.p = p;
        t = -t;
    }
    // A divergence is never below zero; rounding can take it a hair under.
    if (t == 0.0)
        return fmax(0.0, zeroMeanDivergence(sample));
    if (count == 2)
        return fmax(0.0, twoValueDivergence(sample, t));
    return fmax(0.0, positiveRatioDivergence(&sample, t));
}
