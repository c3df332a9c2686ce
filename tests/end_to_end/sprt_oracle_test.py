"""The sequential test's log-likelihood ratio and the paired difference,
worked out again in SciPy from the same fixed outcome counts.

The ratio is n times the difference of two divergences, each from the
pairs' outcomes to the closest distribution on the same values whose mean
over standard deviation is the hypothesis' ratio. Here that closest
distribution is found without the program's method (a dual in two
unknowns followed along the constraint): by SLSQP on the distribution
itself from many starts, and for two or three values by a search over
the one free unknown left, so that a fit that stops at the wrong low
point shows."""

import csv
import io
import math
import os
import subprocess
import unittest

import numpy as np
from scipy import optimize
from scipy import stats as scipy_stats

PROBE = os.environ["SPRT_PROBE"]
JANKEN_STATS = os.environ["JANKEN_STATS"]
# 800 / ln 10 / sqrt 2 normalised Elo to a unit of mean over deviation.
ELO_PER_RATIO = 800.0 / math.log(10.0) / math.sqrt(2.0)
PSEUDO = 0.01


def probe(lines):
    output = subprocess.run([PROBE], input="".join(line + "\n" for line in lines).encode(), check=True,
                            stdout=subprocess.PIPE, timeout=120).stdout.decode()
    return [[float(word) for word in line.split()] for line in output.splitlines()]


def ratio_of(x, q):
    mean = q @ x
    return mean / math.sqrt(max(q @ (x - mean) ** 2, 1e-300))


def divergence_two(x, p, t):
    """Two values: q = (1 - w, w), and the ratio climbs with w from one
    end to the other when the values lie either side of zero."""
    def gap(w):
        return ratio_of(x, np.array([1.0 - w, w])) - t
    w = optimize.brentq(gap, 1e-15, 1.0 - 1e-15, xtol=1e-17, rtol=1e-15, maxiter=500)
    q = np.array([1.0 - w, w])
    return float(p @ np.log(p / q))


def divergence_three(x, p, t):
    """Three values: the mean m along s = (1 + 1 / t^2) m^2 fixes q by a
    linear solve; every low point of a fine grid is refined."""
    if t < 0:
        x, p, t = -x[::-1], p[::-1], -t
    kappa = 1.0 + 1.0 / (t * t)
    moments = np.vstack([np.ones(3), x, x * x])

    def kl(m):
        q = np.linalg.solve(moments, [1.0, m, kappa * m * m])
        return float(p @ np.log(p / q)) if (q > 0).all() else math.inf

    grid = np.linspace(1e-9, max(abs(x[0]), abs(x[-1])), 20001)
    values = [kl(m) for m in grid]
    best = math.inf
    for i in range(1, len(grid) - 1):
        if math.isfinite(values[i]) and values[i] <= values[i - 1] and values[i] <= values[i + 1]:
            found = optimize.minimize_scalar(kl, bounds=(grid[i - 1], grid[i + 1]), method="bounded",
                                             options={"xatol": 1e-15})
            best = min(best, found.fun, values[i])
    return best


def divergence_many(x, p, t, starts=12):
    """SLSQP on the distribution's log-weights with the constraint
    mean - t sd = 0, from the sample and from perturbed starts."""
    random = np.random.default_rng(7)

    def weights(z):
        q = np.exp(z - z.max())
        return q / q.sum()

    def kl(z):
        with np.errstate(divide="ignore", over="ignore"):
            return float(p @ np.log(p / weights(z)))

    def constraint(z):
        q = weights(z)
        mean = q @ x
        return mean - t * math.sqrt(max(q @ (x - mean) ** 2, 1e-300))

    best = math.inf
    for start in range(starts):
        z0 = np.log(p) + (0.0 if start == 0 else random.normal(0.0, 1.0, len(p)))
        found = optimize.minimize(kl, z0, constraints=[{"type": "eq", "fun": constraint}], method="SLSQP",
                                  options={"ftol": 1e-15, "maxiter": 2000})
        if found.success and abs(constraint(found.x)) < 1e-11:
            best = min(best, found.fun)
    return best


def divergence(x, p, t):
    if len(x) == 2:
        return divergence_two(x, p, t)
    if len(x) == 3 and t != 0:
        return min(divergence_three(x, p, t), divergence_many(x, p, t))
    return divergence_many(x, p, t)


def oracle_ratio(counts, elo0, elo1):
    """The ratio as docs/sequential-test.md defines it, the hundredth of a
    pair on the empty side included."""
    counts = dict(counts)
    pairs = sum(counts.values())
    lowest, highest = min(counts), max(counts)
    extra = []
    if lowest == 0 and highest == 0:
        extra = [-1.0, 1.0]
    elif lowest >= 0:
        extra = [-highest]
    elif highest <= 0:
        extra = [-lowest]
    weights = {value: float(count) for value, count in counts.items()}
    for value in extra:
        weights[value] = weights.get(value, 0.0) + PSEUDO
    x = np.array(sorted(weights))
    w = np.array([weights[value] for value in x])
    total = w.sum()
    p = w / total
    d0 = divergence(x, p, elo0 / ELO_PER_RATIO)
    d1 = divergence(x, p, elo1 / ELO_PER_RATIO)
    assert pairs > 0
    return total * (d0 - d1)


def binomial_difference(games, pairs):
    """Pair outcomes as counts: the difference of two matches of `games`
    fair coins, scaled to `pairs` and rounded."""
    counts = {}
    for k in range(-games, games + 1):
        chance = sum(scipy_stats.binom.pmf(a, games, 0.5) * scipy_stats.binom.pmf(a - k, games, 0.5)
                     for a in range(games + 1))
        count = round(pairs * chance)
        if count:
            counts[k / games] = count
    return counts


class RatioTest(unittest.TestCase):
    CASES = [
        # Kaggle's form: a pair differs by 0, +-0.5 or +-1.
        ("kaggle", {-1.0: 3, -0.5: 11, 0.0: 40, 0.5: 19, 1.0: 7}, [(0, 5), (0, 49), (-10, 10), (-1500, 1500)]),
        # Matches of 30 decisive games: 61 possible values, 23 seen here.
        ("matches", binomial_difference(30, 400), [(0, 5), (0, 20)]),
        # Two strategies nearly alike, every pair level or a little up:
        # a hundredth of a pair at -0.02.
        ("one-sided", {0.0: 30, 0.01: 5, 0.02: 1}, [(0, 5), (-5, 5)]),
        # A identical to B, or all draws: a hundredth at -1 and at 1.
        ("identical", {0.0: 50}, [(0, 5), (-1500, 1500)]),
        # A wins every match whole.
        ("all wins", {1.0: 25}, [(0, 5), (-1500, 1500)]),
        # Three values whose fit at t = 1 has two low points, the lowest the farther.
        ("two low points", {-0.3: 5, 0.05: 30, 0.4: 5}, [(0, ELO_PER_RATIO), (0, 2 * ELO_PER_RATIO)]),
        # Five values at a ratio of 6: the low point nearest the sample
        # (2.9194 a pair) is not the lowest (2.8798).
        ("far ratio", {-0.2: 10, -0.1: 20, 0.0: 40, 0.1: 20, 0.2: 12}, [(0, 6 * ELO_PER_RATIO)]),
    ]

    def test_ratio_is_scipys(self):
        lines, expected = [], []
        for name, counts, bounds in self.CASES:
            for elo0, elo1 in bounds:
                words = " ".join(f"{value!r}:{count}" for value, count in sorted(counts.items()))
                lines.append(f"ratio {elo0!r} {elo1!r} {words}")
                expected.append((name, elo0, elo1, oracle_ratio(counts, elo0, elo1)))
        for (name, elo0, elo1, oracle), (mine,) in zip(expected, probe(lines)):
            with self.subTest(case=name, elo0=elo0, elo1=elo1):
                self.assertTrue(math.isfinite(mine))
                self.assertAlmostEqual(mine, oracle, delta=1e-7 * max(1.0, abs(oracle)))


class PairedTest(unittest.TestCase):
    def test_paired_difference_is_scipys(self):
        random = np.random.default_rng(2026)
        for pairs in (5, 40, 300):
            luck = random.normal(0.0, 0.08, pairs)
            a = np.clip(0.52 + luck + random.normal(0.0, 0.03, pairs), 0.0, 1.0)
            b = np.clip(0.50 + luck + random.normal(0.0, 0.03, pairs), 0.0, 1.0)
            line = "paired " + " ".join(f"{x!r},{y!r}" for x, y in zip(a, b))
            (difference, low, high, paired, independent, saved, elo, elo_low, elo_high), = probe([line])
            with self.subTest(pairs=pairs):
                interval = scipy_stats.ttest_rel(a, b).confidence_interval(0.95)
                deviation = np.std(a - b, ddof=1)
                self.assertAlmostEqual(difference, np.mean(a - b), delta=1e-14)
                self.assertAlmostEqual(low, interval.low, delta=1e-10)
                self.assertAlmostEqual(high, interval.high, delta=1e-10)
                self.assertAlmostEqual(paired, np.var(a - b, ddof=1), delta=1e-13)
                self.assertAlmostEqual(independent, np.var(a, ddof=1) + np.var(b, ddof=1), delta=1e-13)
                self.assertAlmostEqual(saved, 1.0 - np.var(a - b, ddof=1) / (np.var(a, ddof=1) + np.var(b, ddof=1)),
                                       delta=1e-10)
                # The interval's ends agree to 1e-10 or so, and normalised Elo
                # multiplies them by 245.7 / deviation.
                scale = ELO_PER_RATIO / deviation
                self.assertAlmostEqual(elo, scale * np.mean(a - b), delta=1e-12 * scale)
                self.assertAlmostEqual(elo_low, scale * interval.low, delta=2e-10 * scale)
                self.assertAlmostEqual(elo_high, scale * interval.high, delta=2e-10 * scale)


def stats_rows(*arguments):
    output = subprocess.run([JANKEN_STATS, "-f", "csv", *arguments], check=True, stdout=subprocess.PIPE,
                            timeout=300).stdout.decode()
    return list(csv.DictReader(io.StringIO(output)))


def match_points(form, row):
    """A match's points and total from its --per-match row, a win 2 and a
    draw or an undecided game 1."""
    if form == "kaggle":
        return {"win": 2, "tie": 1, "loss": 0}[row["result"]], 2
    if form.startswith("throws"):
        wins, losses, draws = int(row["enemy_wins"]), int(row["player_wins"]), int(row["draws"])
        return 2 * wins + draws, 2 * (wins + losses + draws)
    wins = sum(int(k) for k in row["round_enemy_wins"].split())
    losses = sum(int(k) for k in row["round_player_wins"].split())
    undecided = sum(int(k) for k in row["round_undecided_games"].split())
    return 2 * wins + undecided, 2 * (wins + losses + undecided)


def pairs_of(a, b, opponents, form, matches, seed, each_other=False):
    """The pairs in the order the comparison counts them, match by match and
    opponent by opponent, from the same run's --per-match rows: A against
    each opponent and B against it, or A against B and B against A."""
    players = [b, a] if each_other else opponents
    rows = stats_rows("-e", a + "," + b, "-p", ",".join(players), "--form", form, "--matches", str(matches),
                      "--seed", str(seed), "--per-match")
    score = {(r["enemy"], r["player"], int(r["match"])): match_points(form, r) for r in rows}
    pairs = []
    for match in range(matches):
        for opponent in ([None] if each_other else opponents):
            first = score[(a, b if each_other else opponent, match)]
            second = score[(b, a if each_other else opponent, match)]
            pairs.append((first, second))
    return pairs


class JankenStatsTest(unittest.TestCase):
    def test_compare_is_the_pairs_of_the_per_match_rows(self):
        cases = [
            ("decisive", ["rock", "markov", "switch", "meta"], False),
            ("throws:100", ["rotate", "beat-last", "random"], False),
            ("kaggle", ["biased", "markov"], False),
            ("decisive", None, True),
        ]
        for form, opponents, each_other in cases:
            with self.subTest(form=form, each_other=each_other):
                a, b, matches, seed = "beat-frequent", "markov", 30, 12
                pairs = pairs_of(a, b, opponents, form, matches, seed, each_other)
                scores_a = np.array([p[0][0] / p[0][1] for p in pairs])
                scores_b = np.array([p[1][0] / p[1][1] for p in pairs])
                where = ["--each-other"] if each_other else ["-p", ",".join(opponents)]
                (row,) = stats_rows("--compare", a + "," + b, *where, "--form", form, "--matches", str(matches),
                                    "--seed", str(seed))
                self.assertEqual(int(row["pairs"]), len(pairs))
                self.assertAlmostEqual(float(row["mean_a"]), scores_a.mean(), delta=1e-12)
                self.assertAlmostEqual(float(row["mean_b"]), scores_b.mean(), delta=1e-12)
                interval = scipy_stats.ttest_rel(scores_a, scores_b).confidence_interval(0.95)
                self.assertAlmostEqual(float(row["ci95_low"]), interval.low, delta=1e-10)
                self.assertAlmostEqual(float(row["ci95_high"]), interval.high, delta=1e-10)
                independent = np.var(scores_a, ddof=1) + np.var(scores_b, ddof=1)
                self.assertAlmostEqual(float(row["independent_variance"]), independent, delta=1e-12)
                self.assertAlmostEqual(float(row["variance_saved"]),
                                       1.0 - np.var(scores_a - scores_b, ddof=1) / independent, delta=1e-9)

    def test_sprt_stops_at_the_first_pair_whose_ratio_reaches_a_bound(self):
        # Seed 7 stops within a match, at its second opponent: the order of
        # the pairs within a match shows.
        a, b, opponents, form, seed, elo1 = "meta", "ensemble", ["rock", "markov", "switch"], "decisive", 7, 10
        (row,) = stats_rows("--sprt", a + "," + b, "-p", ",".join(opponents), "--elo1", str(elo1), "--seed", str(seed))
        matches = int(row["matches"]) + 5
        pairs = pairs_of(a, b, opponents, form, matches, seed)
        # Each prefix's outcome counts, the difference of the two scores as
        # the program works it out: a ratio of whole numbers.
        lines, counts = [], {}
        for (pa, ta), (pb, tb) in pairs:
            difference = (pa * tb - pb * ta) / (ta * tb)
            counts[difference] = counts.get(difference, 0) + 1
            words = " ".join(f"{value!r}:{count}" for value, count in sorted(counts.items()))
            lines.append(f"ratio 0 {elo1} {words}")
        ratios = [r for (r,) in probe(lines)]
        lower, upper = float(row["llr_lower"]), float(row["llr_upper"])
        stop = next(n for n in range(40, len(ratios) + 1) if not lower < ratios[n - 1] < upper)
        self.assertEqual(int(row["pairs"]), stop)
        self.assertAlmostEqual(float(row["llr"]), ratios[stop - 1], delta=1e-9)
        self.assertEqual(row["verdict"], "H1" if ratios[stop - 1] >= upper else "H0")
        self.assertEqual(int(row["stopped_at_match"]), (stop - 1) // len(opponents))


if __name__ == "__main__":
    unittest.main()
