"""The Nash equilibria of an antisymmetric game by SciPy, for the tests to
check the program's against: linprog's equilibrium with each weight's
least and most over all of them, and the one of most entropy."""

import math

import numpy
from scipy import optimize


def nash_by_linprog(matrix):
    """The equilibrium, and whether it is unique: each weight's least and
    most over the set of equilibria {p >= 0, sum p = 1, p^T A >= 0}."""
    a = numpy.array(matrix, dtype=float)
    a = (a - a.T) / 2
    n = len(a)
    bounds = [(0, None)] * n
    ranges = []
    for i in range(n):
        for sign in (1, -1):
            objective = numpy.zeros(n)
            objective[i] = sign
            result = optimize.linprog(objective, A_ub=-a.T, b_ub=numpy.zeros(n), A_eq=numpy.ones((1, n)), b_eq=[1],
                                      bounds=bounds, method="highs")
            assert result.status == 0, result.message
            ranges.append(result.x[i])
    low, high = numpy.array(ranges[0::2]), numpy.array(ranges[1::2])
    # The classic value program: maximise v with p^T A >= v.
    objective = numpy.zeros(n + 1)
    objective[-1] = -1
    result = optimize.linprog(objective, A_ub=numpy.hstack([-a.T, numpy.ones((n, 1))]), b_ub=numpy.zeros(n),
                              A_eq=numpy.hstack([numpy.ones((1, n)), [[0]]]), b_eq=[1],
                              bounds=bounds + [(None, None)], method="highs")
    assert result.status == 0, result.message
    return result.x[:n], result.x[-1], bool(numpy.all(high - low < 1e-9)), [i for i in range(n) if high[i] > 1e-9]


def max_entropy_by_dual(matrix, support):
    """The maximum-entropy equilibrium from the dual of its program: with
    S the strategies in some equilibrium's support (by linprog), p is the
    softmax over S of a_S mu at the mu that minimises log sum exp(a_S mu),
    mu_j free for the columns j in S (held at 0 by every equilibrium) and
    at least 0 for the others; minimised by L-BFGS-B."""
    a = numpy.array(matrix, dtype=float)
    a = (a - a.T) / 2
    n = len(a)
    rows = a[support, :]

    def dual(mu):
        z = rows @ mu
        top = z.max()
        weights = numpy.exp(z - top)
        total = weights.sum()
        return top + math.log(total), rows.T @ (weights / total)

    bounds = [(None, None) if j in support else (0, None) for j in range(n)]
    result = optimize.minimize(dual, numpy.zeros(n), jac=True, method="L-BFGS-B", bounds=bounds,
                               options={"ftol": 1e-16, "gtol": 1e-13, "maxiter": 20000, "maxcor": 50})
    z = rows @ result.x
    weights = numpy.exp(z - z.max())
    p = numpy.zeros(n)
    p[support] = weights / weights.sum()
    return p
