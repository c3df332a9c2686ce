#include "figures/nash.h"

#include <math.h>

#include <algorithm>

#include "figures/bootstrap.h"
#include "figures/nash_linear_program.h"
#include "figures/positive_definite.h"

bool antisymmetricScores(int strategies, const std::vector<PairResult> &cells, std::vector<double> *matrix,
                         int missing[2])
{
    const size_t n = static_cast<size_t>(strategies);
    // Per ordered pair: the sum of `first`'s scores and their count.
    std::vector<double> sums(n * n, 0.0), counts(n * n, 0.0);
    for (const PairResult &cell : cells) {
        if (cell.first == cell.second || !(cell.total > 0.0))
            continue;
        const size_t at = static_cast<size_t>(cell.first) * n + static_cast<size_t>(cell.second);
        sums[at] += 2.0 * cell.points / cell.total - 1.0;
        counts[at] += 1.0;
    }
    matrix->assign(n * n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            const double forward = counts[i * n + j];
            const double backward = counts[j * n + i];
            double value;
            if (forward > 0.0 && backward > 0.0)
                value = (sums[i * n + j] / forward - sums[j * n + i] / backward) / 2.0;
            else if (forward > 0.0)
                value = sums[i * n + j] / forward;
            else if (backward > 0.0)
                value = -sums[j * n + i] / backward;
            else {
                missing[0] = static_cast<int>(i);
                missing[1] = static_cast<int>(j);
                return false;
            }
            (*matrix)[i * n + j] = value;
            (*matrix)[j * n + i] = -value;
        }
    }
    return true;
}

bool nashSolverBuilt()
{
    return linearProgramBuilt();
}

void releaseNashSolver()
{
    releaseLinearProgram();
}

// The maximum-entropy point of the set of equilibria.
//
// With a the game's antisymmetric matrix, p is an equilibrium exactly when
// p is a mixture with p^T a >= 0 (no column answers it with a gain; the
// value of a symmetric game is 0). For two equilibria p and q,
// 0 <= (p^T a) q = -(q^T a) p <= 0, so every term (p^T a)_j q_j is 0: a
// strategy j in the support of any equilibrium has (p^T a)_j = 0 in all of
// them. So with S the strategies in some support (found by one linear
// program, below) and T the others, the equilibria are p_T = 0 and the
// x = p_S with x >= 0, sum x = 1 and (x^T a_SS)_j = 0 for j in S (the
// equalities E), and g_j(x) = (x^T a_ST)_j >= 0 for j in T. Entropy is
// strictly concave, so its maximum over that polytope is one point, and it
// has every x_i > 0 (the entropy's slope is infinite at 0, and some
// equilibrium has x_i > 0).
//
// The linear program gives a point with every x_i > 0 and every g_j > 0
// (see weightsWithSlacks), which tells S from T. From it, Newton's method
// on the entropy within the affine set of E and of the constraints g_j = 0
// held as active: a step that would cross a g_j = 0 stops there and holds
// it, and at the maximum of a face an active constraint whose multiplier
// says the entropy would rise off it is let go (a primal active-set
// method; Nocedal and Wright, Numerical Optimization, ch. 16). Once the
// active set is right, Newton converges quadratically to the exact point,
// as far as doubles carry it. When the equilibrium is unique (E alone
// fixes x: nearly every table of measured scores), the linear program's
// point, put exactly on E, is it, and Newton has nothing to do.

namespace {

typedef std::vector<double> Vector;

double dot(const Vector &x, const Vector &y)
{
    double sum = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        sum += x[i] * y[i];
    return sum;
}

// Orthonormal rows q_k with targets beta_k: the affine set q_k . x = beta_k,
// made by Gram-Schmidt (twice over) from rows r . x = target.
struct AffineRows {
    std::vector<Vector> rows;
    Vector targets;
};

// Adds the row unless it lies within the span of those already held.
bool addRow(AffineRows *affine, Vector row, double target)
{
    const double size = sqrt(dot(row, row));
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < affine->rows.size(); ++k) {
            const double c = dot(affine->rows[k], row);
            for (size_t i = 0; i < row.size(); ++i)
                row[i] -= c * affine->rows[k][i];
            target -= c * affine->targets[k];
        }
    }
    const double left = sqrt(dot(row, row));
    if (!(left > 1e-9 * size))
        return false;
    for (double &value : row)
        value /= left;
    affine->rows.push_back(row);
    affine->targets.push_back(target / left);
    return true;
}

// Moves x to the nearest point of the affine set.
void project(const AffineRows &affine, Vector *x)
{
    for (size_t k = 0; k < affine.rows.size(); ++k) {
        const double c = affine.targets[k] - dot(affine.rows[k], *x);
        for (size_t i = 0; i < x->size(); ++i)
            (*x)[i] += c * affine.rows[k][i];
    }
}

// An orthonormal basis of the directions within the affine set: unit
// vectors with the rows projected out, each time the one left longest.
std::vector<Vector> directionsWithin(const AffineRows &affine, size_t size)
{
    std::vector<Vector> basis;
    const size_t freedom = size > affine.rows.size() ? size - affine.rows.size() : 0;
    while (basis.size() < freedom) {
        Vector best;
        double bestLength = 0.0;
        for (size_t e = 0; e < size; ++e) {
            Vector v(size, 0.0);
            v[e] = 1.0;
            for (int pass = 0; pass < 2; ++pass) {
                const std::vector<Vector> *sets[] = {&affine.rows, &basis};
                for (const std::vector<Vector> *set : sets) {
                    for (const Vector &q : *set) {
                        const double c = dot(q, v);
                        for (size_t i = 0; i < size; ++i)
                            v[i] -= c * q[i];
                    }
                }
            }
            const double length = sqrt(dot(v, v));
            if (length > bestLength) {
                bestLength = length;
                best = v;
            }
        }
        for (double &value : best)
            value /= bestLength;
        basis.push_back(best);
    }
    return basis;
}

double entropy(const Vector &x)
{
    double sum = 0.0;
    for (double value : x)
        sum -= value * log(value);
    return sum;
}

// The equality constraints' multipliers projected out, the active
// constraints' multipliers mu in -grad H = E^T lambda + G^T mu.
bool activeMultipliers(const AffineRows &equalities, const std::vector<const Vector *> &active, const Vector &x,
                       Vector *multipliers)
{
    const size_t size = x.size();
    auto withoutEqualities = [&](Vector v) {
        for (const Vector &q : equalities.rows) {
            const double c = dot(q, v);
            for (size_t i = 0; i < size; ++i)
                v[i] -= c * q[i];
        }
        return v;
    };
    Vector descent(size);
    for (size_t i = 0; i < size; ++i)
        descent[i] = log(x[i]) + 1.0;
    const Vector rest = withoutEqualities(descent);
    std::vector<Vector> reduced;
    for (const Vector *row : active)
        reduced.push_back(withoutEqualities(*row));
    const size_t m = active.size();
    Vector normal(m * m);
    multipliers->assign(m, 0.0);
    for (size_t k = 0; k < m; ++k) {
        (*multipliers)[k] = dot(reduced[k], rest);
        for (size_t l = 0; l < m; ++l)
            normal[k * m + l] = dot(reduced[k], reduced[l]);
    }
    return solvePositiveDefinite(&normal, multipliers, m);
}

// The maximum entropy x from the strictly feasible x; false should it not
// settle.
bool maximiseEntropy(const AffineRows &equalities, const std::vector<Vector> &inequalities, Vector *x)
{
    const size_t size = x->size();
    std::vector<bool> active(inequalities.size(), false);
    for (int iteration = 0; iteration < 1000; ++iteration) {
        AffineRows rows = equalities;
        std::vector<const Vector *> held;
        std::vector<size_t> heldIndex;
        for (size_t j = 0; j < inequalities.size(); ++j) {
            if (active[j]) {
                addRow(&rows, inequalities[j], 0.0);
                held.push_back(&inequalities[j]);
                heldIndex.push_back(j);
            }
        }
        project(rows, x);
        for (double value : *x)
            if (!(value > 0.0))
                return false;
        const std::vector<Vector> within = directionsWithin(rows, size);
        const size_t freedom = within.size();
        Vector step(size, 0.0);
        double decrement = 0.0;
        if (freedom > 0) {
            // Newton in the coordinates z of x + sum z_k within_k: the
            // entropy's gradient there is -N^T (ln x + 1) = -N^T ln x (N is
            // orthogonal to the sum row), its Hessian -N^T diag(1 / x) N.
            Vector gradient(freedom), hessian(freedom * freedom);
            for (size_t k = 0; k < freedom; ++k) {
                double g = 0.0;
                for (size_t i = 0; i < size; ++i)
                    g -= within[k][i] * log((*x)[i]);
                gradient[k] = g;
                for (size_t l = 0; l <= k; ++l) {
                    double h = 0.0;
                    for (size_t i = 0; i < size; ++i)
                        h += within[k][i] * within[l][i] / (*x)[i];
                    hessian[k * freedom + l] = hessian[l * freedom + k] = h;
                }
            }
            Vector z = gradient;
            if (!solvePositiveDefinite(&hessian, &z, freedom))
                return false;
            decrement = dot(gradient, z);
            for (size_t k = 0; k < freedom; ++k)
                for (size_t i = 0; i < size; ++i)
                    step[i] += z[k] * within[k][i];
        }
        // Settled when the Newton step would gain no entropy or move no
        // weight by more than rounding does.
        double largestMove = 0.0;
        for (size_t i = 0; i < size; ++i)
            largestMove = std::max(largestMove, fabs(step[i]) / (*x)[i]);
        if (!(decrement > 1e-24) || !(largestMove > 1e-13)) {
            // The maximum of this face: let go of the constraint whose
            // multiplier is most negative, if any is.
            Vector multipliers;
            if (!activeMultipliers(equalities, held, *x, &multipliers))
                return false;
            size_t worst = held.size();
            double most = -1e-9;
            for (size_t k = 0; k < held.size(); ++k) {
                if (multipliers[k] < most) {
                    most = multipliers[k];
                    worst = k;
                }
            }
            if (worst == held.size())
                return true;
            active[heldIndex[worst]] = false;
            continue;
        }
        // As far as x stays positive, and no further than the first
        // constraint of T met.
        double length = 1.0;
        for (size_t i = 0; i < size; ++i)
            if (step[i] < 0.0)
                length = std::min(length, 0.9 * (*x)[i] / -step[i]);
        size_t blocking = inequalities.size();
        const double stepLength = sqrt(dot(step, step));
        for (size_t j = 0; j < inequalities.size(); ++j) {
            if (active[j])
                continue;
            // A slope of rounding error alone is none: such a constraint
            // lies in the span of those held (a copy of one held, say).
            const double slope = dot(inequalities[j], step);
            if (!(slope < -1e-10 * sqrt(dot(inequalities[j], inequalities[j])) * stepLength))
                continue;
            const double reach = std::max(0.0, dot(inequalities[j], *x)) / -slope;
            if (reach < length) {
                length = reach;
                blocking = j;
            }
        }
        const double start = entropy(*x);
        Vector trial(size);
        for (int halvings = 0; halvings < 60; ++halvings) {
            for (size_t i = 0; i < size; ++i)
                trial[i] = (*x)[i] + length * step[i];
            if (entropy(trial) >= start + 1e-4 * length * decrement)
                break;
            length /= 2.0;
            blocking = inequalities.size();
        }
        x->swap(trial);
        if (blocking < inequalities.size())
            active[blocking] = true;
    }
    return false;
}

}  // namespace

NashEquilibrium maxEntropyNash(int strategies, const std::vector<double> &matrix)
{
    NashEquilibrium result{};
    const size_t n = static_cast<size_t>(std::max(0, strategies));
    if (!linearProgramBuilt()) {
        result.outcome = NashNotBuilt;
        return result;
    }
    result.outcome = NashSolverFailed;
    Vector game(n * n);
    double largest = 0.0;
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            game[i * n + j] = (matrix[i * n + j] - matrix[j * n + i]) / 2.0;
            largest = std::max(largest, fabs(game[i * n + j]));
        }
    }
    if (!std::isfinite(largest))
        return result;
    // Scaled to entries of at most 1 for the linear program; the support
    // and the weights do not change with the scale.
    Vector scaled = game;
    if (largest > 0.0)
        for (double &value : scaled)
            value /= largest;
    Vector weights, slacks;
    if (n > 0 && !weightsWithSlacks(strategies, scaled, &weights, &slacks))
        return result;
    std::vector<size_t> support, beaten;
    for (size_t j = 0; j < n; ++j)
        (weights[j] > slacks[j] ? support : beaten).push_back(j);
    const size_t s = support.size();
    Vector x(s);
    double sum = 0.0;
    for (size_t k = 0; k < s; ++k)
        sum += weights[support[k]];
    for (size_t k = 0; k < s; ++k)
        x[k] = weights[support[k]] / sum;
    AffineRows equalities;
    addRow(&equalities, Vector(s, 1.0), 1.0);
    for (size_t column : support) {
        Vector row(s);
        for (size_t k = 0; k < s; ++k)
            row[k] = scaled[support[k] * n + column];
        addRow(&equalities, row, 0.0);
    }
    std::vector<Vector> inequalities;
    for (size_t column : beaten) {
        Vector row(s);
        for (size_t k = 0; k < s; ++k)
            row[k] = scaled[support[k] * n + column];
        inequalities.push_back(row);
    }
    result.freedom = static_cast<int>(s - equalities.rows.size());
    if (s > 0 && !maximiseEntropy(equalities, inequalities, &x))
        return result;
    result.weights.assign(n, 0.0);
    for (size_t k = 0; k < s; ++k)
        result.weights[support[k]] = x[k];
    result.averages.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        double average = 0.0;
        for (size_t j = 0; j < n; ++j)
            average += game[i * n + j] * result.weights[j];
        result.averages[i] = average;
    }
    // The answer checked for what an equilibrium is: no strategy gains on it.
    for (size_t i = 0; i < n; ++i)
        if (result.averages[i] > 1e-9 * std::max(largest, 1e-300))
            return result;
    result.outcome = NashSolved;
    return result;
}

NashIntervals nashIntervals(int strategies, const std::vector<NashEquilibrium> &resampled, double level,
                            int64_t matches)
{
    const double share = expandedPercentileShare(level, matches);
    const size_t n = static_cast<size_t>(strategies);
    NashIntervals result;
    result.unsolved = 0;
    for (const NashEquilibrium &equilibrium : resampled)
        result.unsolved += equilibrium.outcome != NashSolved;
    const double solved = static_cast<double>(static_cast<int64_t>(resampled.size()) - result.unsolved);
    std::vector<double> weights, averages;
    for (size_t i = 0; i < n; ++i) {
        weights.clear();
        averages.clear();
        double inSupport = 0.0;
        for (const NashEquilibrium &equilibrium : resampled) {
            if (equilibrium.outcome != NashSolved)
                continue;
            weights.push_back(equilibrium.weights[i]);
            averages.push_back(equilibrium.averages[i]);
            inSupport += equilibrium.weights[i] > 0.0;
        }
        result.weights.push_back(percentileIntervalWidened(weights, result.unsolved, share));
        result.averages.push_back(percentileIntervalWidened(averages, result.unsolved, share));
        result.inSupport.push_back(solved > 0.0 ? inSupport / solved : NAN);
    }
    return result;
}
