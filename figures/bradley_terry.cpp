/*
 * Turns a table of pairwise results into ratings on the Elo scale. bradleyTerry totals games and
 * points, asks ratingsExist whether a finite maximum exists, lets maximumLikelihood find it, has
 * describeFit compare it with the table, and last shifts the strengths to the anchor and scales
 * them. Until that last step strengths are natural log-odds, and only their differences matter. A
 * failure at either stage returns early, with elo empty and the estimate saying why.
 * ratingIntervals stands apart: it summarises ratings already computed for resampled tables.
 */
#include "figures/bradley_terry.h"

#include <math.h>

#include <algorithm>

#include "figures/bootstrap.h"
#include "figures/positive_definite.h"

namespace {

// The one filter that every pass over the cells applies, so that totals, graph, likelihood and fit
// describe the same games. It also keeps a zero total out of the division in describeFit.
bool counts(const PairResult &cell)
{
    return cell.first != cell.second && cell.total > 0.0;
}

// ln of the logistic function at x and at -x, without overflow either way.
void logLogistics(double x, double *atX, double *atMinusX)
{
    // The exponent is never positive, so exp stays within 0 to 1. At x = 1000 common is 0 and the
    // results are 0 and -1000, where taking the log of a computed 1 / (1 + exp(1000)) would give
    // minus infinity.
    const double common = log1p(exp(-fabs(x)));
    *atX = x >= 0.0 ? -common : x - common;
    *atMinusX = x >= 0.0 ? -x - common : -common;
}

double logistic(double x)
{
    // Each branch calls exp on a value no greater than 0; the second form alone would be infinity
    // over infinity, a NaN, at a large positive x.
    return x >= 0.0 ? 1.0 / (1.0 + exp(-x)) : exp(x) / (1.0 + exp(x));
}

// Leaves out the binomial coefficients, which do not depend on the strengths: the value serves to
// compare strengths on the same cells, not as an absolute likelihood.
double logLikelihood(const std::vector<PairResult> &cells, const std::vector<double> &strength)
{
    double sum = 0.0;
    for (const PairResult &cell : cells) {
        if (!counts(cell))
            continue;
        const double difference = strength[static_cast<size_t>(cell.first)] - strength[static_cast<size_t>(cell.second)];
        double won, lost;
        logLogistics(difference, &won, &lost);
        sum += cell.points * won + (cell.total - cell.points) * lost;
    }
    return sum;
}

// The strongly connected components of "scored against" (an edge i -> j
// when i took a point from j), by Tarjan's algorithm without recursion:
// each strategy's component number, components numbered in the order they
// close, so that every edge leads to a component of a number no higher.
std::vector<int> scoredAgainstComponents(int strategies, const std::vector<std::vector<int>> &scoredAgainst, int *count)
{
    const size_t n = static_cast<size_t>(strategies);
    std::vector<int> index(n, -1), low(n, 0), component(n, -1);
    std::vector<int> stack, callStack;
    // The next edge to look at for each strategy. It stands in for the loop position a recursive
    // call would remember, so a strategy resumes where it left off once a child is done.
    std::vector<size_t> nextEdge(n, 0);
    std::vector<bool> onStack(n, false);
    int counter = 0;
    *count = 0;
    for (int root = 0; root < strategies; ++root) {
        if (index[static_cast<size_t>(root)] >= 0)
            continue;
        callStack.push_back(root);
        while (!callStack.empty()) {
            const int v = callStack.back();
            const size_t vi = static_cast<size_t>(v);
            // True only on the first visit; the strategy comes back to the top of callStack after
            // each child and must keep its number.
            if (index[vi] < 0) {
                index[vi] = low[vi] = counter++;
                stack.push_back(v);
                onStack[vi] = true;
            }
            if (nextEdge[vi] < scoredAgainst[vi].size()) {
                const int w = scoredAgainst[vi][nextEdge[vi]++];
                const size_t wi = static_cast<size_t>(w);
                if (index[wi] < 0)
                    callStack.push_back(w);
                else if (onStack[wi])
                    low[vi] = std::min(low[vi], index[wi]);
                continue;
            }
            callStack.pop_back();
            // The child's low is handed to its parent here, when the child is finished, as a
            // recursive version would do on return.
            if (!callStack.empty()) {
                const size_t parent = static_cast<size_t>(callStack.back());
                low[parent] = std::min(low[parent], low[vi]);
            }
            // Nothing reachable from v leads back to an open strategy before it, so v and all
            // above it on the stack form one component.
            if (low[vi] == index[vi]) {
                int w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[static_cast<size_t>(w)] = false;
                    component[static_cast<size_t>(w)] = *count;
                } while (w != v);
                ++*count;
            }
        }
    }
    return component;
}

// Whether the ratings exist: every strategy has a game and "scored
// against" is strongly connected (Zermelo 1929; Ford 1957). If not, says why.
bool ratingsExist(int strategies, const std::vector<PairResult> &cells, BradleyTerryFit *fit)
{
    const size_t n = static_cast<size_t>(strategies);
    for (size_t i = 0; i < n; ++i)
        if (!(fit->games[i] > 0.0))
            fit->withoutGames.push_back(static_cast<int>(i));
    // Tested before the graph, since a strategy without games would also be a component of its own
    // and be reported as unbounded instead. A lone strategy ends here too, so the fit has at least
    // two.
    if (!fit->withoutGames.empty()) {
        fit->estimate = RatingsWithoutGames;
        return false;
    }
    std::vector<std::vector<int>> scoredAgainst(n);
    for (const PairResult &cell : cells) {
        if (!counts(cell))
            continue;
        // A cell split 7 to 3 gives an edge each way, one of 10 to 0 only the edge from first to
        // second. Repeated edges do no harm.
        if (cell.points > 0.0)
            scoredAgainst[static_cast<size_t>(cell.first)].push_back(cell.second);
        if (cell.total - cell.points > 0.0)
            scoredAgainst[static_cast<size_t>(cell.second)].push_back(cell.first);
    }
    int components = 0;
    const std::vector<int> component = scoredAgainstComponents(strategies, scoredAgainst, &components);
    if (components <= 1)
        return true;
    // Edges lead to components that closed no later, so the first to close
    // scored against no one outside it, and the last to close lost no point
    // to anyone outside it.
    for (size_t i = 0; i < n; ++i) {
        // If A takes every point from B while B and C trade points, B and C close as component 0
        // and are scoreless, and A closes as 1 and is unbeaten. With three or more components,
        // those between appear in neither list.
        if (component[i] == components - 1)
            fit->unbeaten.push_back(static_cast<int>(i));
        if (component[i] == 0)
            fit->scoreless.push_back(static_cast<int>(i));
    }
    fit->estimate = RatingsUnbounded;
    return false;
}

// The maximum likelihood strengths in log-odds, the first strategy's at 0.
bool maximumLikelihood(int strategies, const std::vector<PairResult> &cells, std::vector<double> *strength,
                       int *iterations)
{
    const size_t n = static_cast<size_t>(strategies);
    // Adding a constant to all strengths changes no prediction, so with all n free the matrix
    // would be singular. Holding the first at 0 removes that freedom.
    const size_t free = n - 1;  // all but the first
    const double smallestStep = 1e-9 / ELO_PER_LOG_ODDS;
    strength->assign(n, 0.0);
    double likelihood = logLikelihood(cells, *strength);
    std::vector<double> hessian(free * free), gradient(free), trial(n);
    for (*iterations = 1; *iterations <= 200; ++*iterations) {
        std::fill(hessian.begin(), hessian.end(), 0.0);
        std::fill(gradient.begin(), gradient.end(), 0.0);
        for (const PairResult &cell : cells) {
            if (!counts(cell))
                continue;
            const size_t i = static_cast<size_t>(cell.first);
            const size_t j = static_cast<size_t>(cell.second);
            const double share = logistic((*strength)[i] - (*strength)[j]);
            // Points above expectation, the slope of the likelihood in this difference. With 7
            // points of 10 and equal strengths the share is 0.5, the surplus 2 and the information
            // 2.5. For two strategies the step is then -2 / 2.5 = -0.8 for the second, already
            // close to the final -ln(7 / 3) = -0.847.
            const double surplus = cell.points - cell.total * share;
            const double information = cell.total * share * (1.0 - share);
            if (i > 0) {
                gradient[i - 1] += surplus;
                // The matrix holds the second derivatives with their sign turned, which makes it
                // positive definite as the solver needs.
                hessian[(i - 1) * free + (i - 1)] += information;
            }
            if (j > 0) {
                gradient[j - 1] -= surplus;
                hessian[(j - 1) * free + (j - 1)] += information;
            }
            if (i > 0 && j > 0) {
                hessian[(i - 1) * free + (j - 1)] -= information;
                hessian[(j - 1) * free + (i - 1)] -= information;
            }
        }
        // From here on gradient holds the Newton step, not the slope.
        if (!solvePositiveDefinite(&hessian, &gradient, free))
            return false;
        double largest = 0.0;
        for (size_t k = 0; k < free; ++k)
            largest = std::max(largest, fabs(gradient[k]));
        // Halved until the likelihood does not fall: a full Newton step
        // from far away can overshoot.
        double scale = 1.0;
        double trialLikelihood = likelihood;
        for (int halvings = 0; halvings < 60; ++halvings, scale /= 2.0) {
            trial[0] = 0.0;
            for (size_t k = 0; k < free; ++k)
                trial[k + 1] = (*strength)[k + 1] + scale * gradient[k];
            trialLikelihood = logLikelihood(cells, trial);
            // The slack allows for rounding: near the maximum a good step can lower the computed
            // sum by a hair, and would otherwise be halved for nothing.
            if (trialLikelihood >= likelihood - 1e-12 * fabs(likelihood))
                break;
        }
        strength->swap(trial);
        likelihood = trialLikelihood;
        // Measures the step actually taken, after halving, in log-odds.
        if (scale * largest < smallestStep)
            return true;
    }
    return false;
}

void describeFit(int strategies, const std::vector<PairResult> &cells, BradleyTerryFit *fit,
                 const std::vector<double> &strength)
{
    fit->predicted.assign(cells.size(), NAN);
    fit->cells = 0;
    fit->cellsWithinTolerance = 0;
    fit->deviance = 0.0;
    fit->worstCell = 0;
    // Below any possible miss, so the first counted cell becomes the worst even if predicted
    // exactly. Ties keep the earlier cell.
    double worstMiss = -1.0;
    for (size_t c = 0; c < cells.size(); ++c) {
        const PairResult &cell = cells[c];
        if (!counts(cell))
            continue;
        const double share = logistic(strength[static_cast<size_t>(cell.first)] - strength[static_cast<size_t>(cell.second)]);
        fit->predicted[c] = share;
        ++fit->cells;
        const double miss = fabs(cell.points / cell.total - share);
        if (miss <= RATING_CELL_TOLERANCE)
            ++fit->cellsWithinTolerance;
        if (miss > worstMiss) {
            worstMiss = miss;
            fit->worstCell = c;
        }
        const double expected = cell.total * share;
        const double lost = cell.total - cell.points;
        // A side with no points adds nothing, the limit of p ln p at 0; computing it would
        // multiply 0 by minus infinity and make the deviance NaN.
        if (cell.points > 0.0)
            fit->deviance += 2.0 * cell.points * log(cell.points / expected);
        if (lost > 0.0)
            fit->deviance += 2.0 * lost * log(lost / (cell.total - expected));
    }
    // One strength is fixed, so four strategies with six counted cells leave 6 - 3 = 3.
    fit->degreesOfFreedom = fit->cells - (strategies - 1);
    fit->tooIntransitive = static_cast<double>(fit->cellsWithinTolerance) <
                           RATING_CELLS_PREDICTED * static_cast<double>(fit->cells);
}

}  // namespace

BradleyTerryFit bradleyTerry(int strategies, const std::vector<PairResult> &cells, int anchor)
{
    BradleyTerryFit fit{};
    const size_t n = static_cast<size_t>(strategies);
    fit.games.assign(n, 0.0);
    fit.points.assign(n, 0.0);
    // Must come before ratingsExist, which reads games. The totals are therefore filled in even
    // when no rating follows.
    for (const PairResult &cell : cells) {
        if (!counts(cell))
            continue;
        fit.games[static_cast<size_t>(cell.first)] += cell.total;
        fit.games[static_cast<size_t>(cell.second)] += cell.total;
        fit.points[static_cast<size_t>(cell.first)] += cell.points;
        fit.points[static_cast<size_t>(cell.second)] += cell.total - cell.points;
    }
    if (strategies < 1 || !ratingsExist(strategies, cells, &fit))
        return fit;
    std::vector<double> strength;
    if (!maximumLikelihood(strategies, cells, &strength, &fit.iterations)) {
        fit.estimate = RatingsNotConverged;
        return fit;
    }
    fit.estimate = RatingsFitted;
    describeFit(strategies, cells, &fit, strength);
    double zero = 0.0;
    // Any other anchor is used directly as an index, so it must lie from 0 to strategies - 1. With
    // strengths 0 and -0.847 the mean is -0.424 and the ratings come out near +73.6 and -73.6;
    // anchored at strategy 0 they are 0 and -147.2.
    if (anchor == ANCHOR_AT_MEAN) {
        for (double s : strength)
            zero += s;
        zero /= static_cast<double>(n);
    } else {
        zero = strength[static_cast<size_t>(anchor)];
    }
    fit.elo.resize(n);
    for (size_t i = 0; i < n; ++i)
        fit.elo[i] = (strength[i] - zero) * ELO_PER_LOG_ODDS;
    return fit;
}

// Each non-empty vector in resampledElo must hold a rating for every strategy, and order must list
// valid strategy indices.
RatingIntervals ratingIntervals(int strategies, const std::vector<std::vector<double>> &resampledElo,
                                const std::vector<size_t> &order, double level, int64_t matches)
{
    const double share = expandedPercentileShare(level, matches);
    const size_t n = static_cast<size_t>(strategies);
    RatingIntervals result;
    result.withoutRatings = 0;
    for (const std::vector<double> &elo : resampledElo)
        result.withoutRatings += elo.empty();
    std::vector<double> values;
    for (size_t i = 0; i < n; ++i) {
        values.clear();
        for (const std::vector<double> &elo : resampledElo)
            if (!elo.empty())
                values.push_back(elo[i]);
        // The resamples without ratings are left out of values but passed on as a count, so that
        // they can still widen the interval.
        result.elo.push_back(percentileIntervalWidened(values, result.withoutRatings, share));
    }
    result.strongerThanNext.assign(n, NAN);
    const int64_t rated = static_cast<int64_t>(resampledElo.size()) - result.withoutRatings;
    // Writing position + 1 on the left keeps an empty order from wrapping around below zero. With
    // no rated resample the loop is skipped and the NaNs remain, rather than dividing by 0.
    for (size_t position = 0; position + 1 < order.size() && rated > 0; ++position) {
        const size_t above = order[position];
        const size_t below = order[position + 1];
        double wins = 0.0;
        for (const std::vector<double> &elo : resampledElo) {
            if (elo.empty())
                continue;
            wins += elo[above] > elo[below] ? 1.0 : elo[above] == elo[below] ? 0.5 : 0.0;
        }
        // Stored by strategy, not by place in the order. Above in two of four rated resamples and
        // tied in one gives 2.5 / 4 = 0.625.
        result.strongerThanNext[above] = wins / static_cast<double>(rated);
    }
    return result;
}
