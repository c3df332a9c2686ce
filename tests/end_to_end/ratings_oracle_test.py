"""The ratings and the Nash average worked out again by other means: the
Bradley-Terry ratings and their fit by statsmodels' binomial GLM on the
same fractional points, the Nash equilibrium by SciPy's linprog where it is
unique and by SciPy's SLSQP on the entropy where it is not, and the
published 43-bot table's equilibrium."""

import ast
import json
import math
import os
import subprocess
import sys
import unittest
import warnings

import numpy
import statsmodels.api as sm
from scipy import optimize

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from equilibria import max_entropy_by_dual, nash_by_linprog  # noqa: E402

PROBE = os.environ["FIGURES_PROBE"]
TABLE_43 = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "openspiel-rrps-43.txt")
ELO_PER_LOG_ODDS = 400 / math.log(10)


def probe(text):
    done = subprocess.run([PROBE], input=text, capture_output=True, text=True, check=True, timeout=120)
    return json.loads(done.stdout)


def fit_ratings(strategies, cells, anchor=-1):
    lines = "".join(f"{i} {j} {points!r} {total!r}\n" for i, j, points, total in cells)
    return probe(f"bradley-terry {strategies} {anchor} {len(cells)}\n{lines}")


def solve_nash(matrix):
    rows = "\n".join(" ".join(repr(float(v)) for v in row) for row in matrix)
    return probe(f"nash {len(matrix)}\n{rows}\n")


NASH_BUILT = solve_nash([[0.0]])["outcome"] != "not built"


def random_table(generator, strategies, draws):
    """A round robin of fractional points, most pairs in both seats, some
    in one, a few cells against oneself or without games."""
    truth = generator.normal(0, 200, strategies)
    cells = []
    for i in range(strategies):
        for j in range(strategies):
            if i == j:
                if generator.random() < 0.3:
                    cells.append((i, j, 7.0, 14.0))
                continue
            if i > j and generator.random() < 0.2:
                continue
            total = int(generator.integers(20, 500))
            share = 1 / (1 + 10 ** ((truth[j] - truth[i]) / 400))
            undecided = generator.binomial(total, draws)
            wins = generator.binomial(total - undecided, share)
            cells.append((i, j, wins + undecided / 2, float(total)))
    cells.append((0, 1, 0.0, 0.0))
    return cells


class BradleyTerryTest(unittest.TestCase):
    def glm(self, strategies, cells):
        used = [c for c in cells if c[0] != c[1] and c[3] > 0]
        design = numpy.zeros((len(used), strategies))
        for k, (i, j, _, _) in enumerate(used):
            design[k, i] += 1
            design[k, j] -= 1
        outcome = numpy.array([[points, total - points] for _, _, points, total in used])
        # The first strategy at 0: its column left out.
        with warnings.catch_warnings():
            # Its scale on no degrees of freedom (two strategies, one cell) is 0 / 0.
            warnings.simplefilter("ignore", RuntimeWarning)
            result = sm.GLM(outcome, design[:, 1:], family=sm.families.Binomial()).fit(tol=1e-15, maxiter=500)
        return used, result, numpy.concatenate([[0.0], result.params]) * ELO_PER_LOG_ODDS

    def test_ratings_and_fit_are_statsmodels_maximum_likelihood(self):
        generator = numpy.random.default_rng(1767225600)
        for strategies, draws in ((2, 0.0), (3, 0.2), (8, 0.05), (20, 0.3)):
            with self.subTest(strategies=strategies):
                cells = random_table(generator, strategies, draws)
                used, result, elo = self.glm(strategies, cells)
                for anchor in (-1, strategies - 1):
                    found = fit_ratings(strategies, cells, anchor)
                    self.assertEqual(found["estimate"], "fitted")
                    expected = elo - (elo.mean() if anchor < 0 else elo[anchor])
                    numpy.testing.assert_allclose(found["elo"], expected, rtol=0, atol=1e-6)
                self.assertAlmostEqual(found["deviance"], result.deviance, delta=1e-9 * max(1.0, result.deviance))
                self.assertEqual(found["cells"], len(used))
                self.assertEqual(found["degrees_of_freedom"], result.df_resid)
                predicted = [p for p in found["predicted"] if p is not None]
                numpy.testing.assert_allclose(predicted, result.fittedvalues, rtol=0, atol=1e-9)
                within = sum(abs(points / total - fitted) <= 0.10
                             for (_, _, points, total), fitted in zip(used, result.fittedvalues))
                self.assertEqual(found["within_tolerance"], within)
                self.assertEqual(found["too_intransitive"], within < 0.9 * len(used))

    def test_no_ratings_where_the_likelihood_has_no_maximum(self):
        """Strategy 2 never drops a point: moving it up raises the
        likelihood without end, which the probe says instead of rating, with
        the others, who never scored against it."""
        cells = [(0, 1, 30.0, 50.0), (1, 0, 10.0, 40.0), (2, 0, 20.0, 20.0), (1, 2, 0.0, 15.0), (3, 3, 1.0, 2.0),
                 (3, 0, 5.0, 10.0)]
        found = fit_ratings(4, cells)
        self.assertEqual((found["estimate"], found["unbeaten"], found["scoreless"]), ("unbounded", [2], [0, 1, 3]))
        used = [c for c in cells if c[0] != c[1]]

        def log_likelihood(strength):
            total = 0.0
            for i, j, points, games in used:
                difference = strength[i] - strength[j]
                # ln of the logistic function at the difference and at minus it.
                total -= points * math.log1p(math.exp(-difference)) + (games - points) * math.log1p(math.exp(difference))
            return total

        strengths = [log_likelihood([0.0, 0.0, t, 0.0]) for t in (1.0, 2.0, 4.0, 8.0)]
        self.assertEqual(strengths, sorted(strengths))
        self.assertGreater(strengths[-1], strengths[0])


@unittest.skipUnless(NASH_BUILT, "this build has no linear programming library")
class NashTest(unittest.TestCase):
    def check_is_equilibrium(self, matrix, found):
        a = numpy.array(matrix, dtype=float)
        a = (a - a.T) / 2
        weights = numpy.array(found["weights"])
        scale = max(1.0, numpy.abs(a).max())
        self.assertEqual(found["outcome"], "solved")
        self.assertTrue(numpy.all(weights >= 0))
        self.assertAlmostEqual(weights.sum(), 1.0, places=12)
        numpy.testing.assert_allclose(found["averages"], a @ weights, rtol=0, atol=1e-12 * scale)
        self.assertLessEqual(max(found["averages"]), 1e-12 * scale)

    def test_unique_equilibria_are_linprogs(self):
        generator = numpy.random.default_rng(28)
        unique = 0
        for n in (2, 3, 4, 5, 7, 10, 15, 25, 40):
            for _ in range(4):
                upper = numpy.triu(generator.normal(0, 1, (n, n)), 1)
                # Some games with a strategy that beats all the others.
                if generator.random() < 0.2:
                    upper[0, 1:] = numpy.abs(upper[0, 1:])
                matrix = upper - upper.T
                expected, value, is_unique, _ = nash_by_linprog(matrix)
                self.assertAlmostEqual(value, 0.0, places=9)
                if not is_unique:
                    continue
                unique += 1
                with self.subTest(n=n):
                    found = solve_nash(matrix)
                    self.check_is_equilibrium(matrix, found)
                    numpy.testing.assert_allclose(found["weights"], expected, rtol=0, atol=1e-9)
                    self.assertEqual(found["freedom"], 0)
        self.assertGreater(unique, 30)

    def test_the_triangle_gives_each_a_third(self):
        found = solve_nash([[0, 1, -1], [-1, 0, 1], [1, -1, 0]])
        numpy.testing.assert_allclose(found["weights"], [1 / 3] * 3, rtol=0, atol=1e-15)
        numpy.testing.assert_allclose(found["averages"], [0.0] * 3, rtol=0, atol=1e-15)

    def check_max_entropy(self, matrix):
        """Where the equilibrium is not unique, the dual's answer; returns
        the probe's answer, or None where it is unique."""
        _, _, is_unique, support = nash_by_linprog(matrix)
        found = solve_nash(matrix)
        self.check_is_equilibrium(matrix, found)
        if is_unique:
            return None
        expected = max_entropy_by_dual(matrix, support)
        weights = numpy.array(found["weights"])
        entropy = -sum(p * math.log(p) for p in weights if p > 0)
        expected_entropy = -sum(p * math.log(p) for p in expected if p > 0)
        # The dual's mixture meets the constraints to 1e-8 only, and may
        # have that much more entropy than any equilibrium.
        self.assertGreaterEqual(entropy, expected_entropy - 1e-7)
        numpy.testing.assert_allclose(weights, expected, rtol=0, atol=1e-6)
        self.assertGreater(found["freedom"], 0)
        return weights

    def test_where_not_unique_it_is_the_maximum_entropy_equilibrium(self):
        """Small whole-number payoffs with copies and ties: sets of
        equilibria. Then the same games with up to three strategies added
        that each cut the set by a plane through another of its points q,
        c . p >= 0 with c . q > 0, so that q stays and the new strategies
        are in no support: the maximum often lies on the cuts, held there
        by strategies outside the support."""
        generator = numpy.random.default_rng(2018)
        not_unique = moved = 0
        for _ in range(80):
            kinds = int(generator.integers(3, 7))
            upper = numpy.triu(generator.integers(-2, 3, (kinds, kinds)), 1).astype(float)
            base = upper - upper.T
            of = list(range(kinds)) + list(generator.integers(0, kinds, int(generator.integers(0, 3))))
            matrix = base[numpy.ix_(of, of)]
            weights = self.check_max_entropy(matrix)
            if weights is None:
                continue
            not_unique += 1
            # q: the equilibrium that puts the most on one strategy.
            n = len(matrix)
            objective = numpy.zeros(n)
            objective[int(generator.integers(0, n))] = -1
            q = optimize.linprog(objective, A_ub=-matrix.T, b_ub=numpy.zeros(n), A_eq=numpy.ones((1, n)), b_eq=[1],
                                 bounds=[(0, None)] * n, method="highs").x
            cuts = []
            for _ in range(int(generator.integers(1, 4))):
                r = generator.normal(0, 1, n)
                cuts.append(r - r @ q + 0.05 * generator.random())
            cut = numpy.zeros((n + len(cuts), n + len(cuts)))
            cut[:n, :n] = matrix
            for k, column in enumerate(cuts):
                cut[:n, n + k] = column
                cut[n + k, :n] = -column
            cut_weights = self.check_max_entropy(cut)
            if cut_weights is not None and numpy.abs(cut_weights[:n] - weights).max() > 1e-3:
                moved += 1
        self.assertGreater(not_unique, 20)
        self.assertGreater(moved, 10)

    def test_the_published_43_bot_table(self):
        names, values = set(), {}
        with open(TABLE_43) as table:
            for line in table:
                if line.strip():
                    row, column, value = ast.literal_eval(line)
                    names.add(row)
                    values[row, column] = value
        names = sorted(names)
        matrix = [[values[row, column] for column in names] for row in names]
        expected, _, is_unique, _ = nash_by_linprog(matrix)
        self.assertTrue(is_unique)
        found = solve_nash(matrix)
        self.check_is_equilibrium(matrix, found)
        numpy.testing.assert_allclose(found["weights"], expected, rtol=0, atol=1e-9)
        # The support and weights that the unit test pins.
        support = {name: weight for name, weight in zip(names, expected) if weight > 1e-12}
        pinned = {"greenberg": 0.004963075190672605, "iocainebot": 0.019710788185699865,
                  "markovbails": 0.04591217875027742, "randbot": 0.8917330131537154, "shofar": 0.03768094471963476}
        self.assertEqual(sorted(support), sorted(pinned))
        for name, weight in pinned.items():
            self.assertAlmostEqual(support[name], weight, delta=1e-9)


if __name__ == "__main__":
    unittest.main()
