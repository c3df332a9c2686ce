"""janken-stats' ratings and Nash average worked out again from the run's
own output: the ratings and their fit by statsmodels' binomial GLM on the
pairings' CSV, their intervals and LOS by a Newton fit of each resample
read from the run's shard, the Nash equilibrium and its intervals by SciPy's
linprog; then the table printing the same figures, its warning where the
ratings do not fit and none where they do, and --anchor moving every
rating alike."""

import csv
import io
import json
import math
import os
import re
import subprocess
import sys
import unittest
import warnings

import numpy
import statsmodels.api as sm
from scipy import optimize
from scipy import stats as scipy_stats
from scipy.sparse import csgraph

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from equilibria import max_entropy_by_dual, nash_by_linprog  # noqa: E402

JANKEN_STATS = os.environ["JANKEN_STATS"]
SEED = "1767225600"
ELO_PER_LOG_ODDS = 400 / math.log(10)


def stats(*arguments):
    result = subprocess.run([JANKEN_STATS, "--seed", SEED, *arguments], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=300)
    assert result.returncode == 0, result.stderr
    return result.stdout.decode()


def csv_rows(text):
    return list(csv.DictReader(io.StringIO(text)))


def points_of(row):
    """A pairing row's points and games for the enemy: a win one, a drawn
    throw, an undecided game or a tied kaggle match a half."""
    if row["form"] == "kaggle":
        return int(row["match_wins"]) + int(row["match_ties"]) / 2, int(row["matches"])
    if row["form"].startswith("throws"):
        return int(row["enemy_wins"]) + int(row["draws"]) / 2, int(row["throws"])
    return int(row["enemy_wins"]) + int(row["undecided_games"]) / 2, int(row["games"]) + int(row["undecided_games"])


def label_of(name, enemy_only):
    """The name a row a strategy shows: an enemy type's number in front."""
    types = ["random", "counter-favourite", "balanced", "shuffled", "least-two"]
    return "%d %s" % (types.index(name) + 1, name) if enemy_only and name in types else name


class Run:
    """One run's pairings, their strategies (a name on both sides one
    strategy) and its rows a strategy."""

    def __init__(self, *arguments):
        self.arguments = arguments
        self.pairings = csv_rows(stats(*arguments, "-f", "csv"))
        self.rows = csv_rows(stats(*arguments, "--per-strategy", "-f", "csv"))
        enemies = list(dict.fromkeys(row["enemy"] for row in self.pairings))
        players = list(dict.fromkeys(row["player"] for row in self.pairings))
        self.names = enemies + [p for p in players if p not in enemies]
        self.labels = [label_of(name, name not in players) for name in self.names]
        self.cells = []
        for row in self.pairings:
            points, total = points_of(row)
            self.cells.append((self.names.index(row["enemy"]), self.names.index(row["player"]), points, total))
        self.by_label = {row["strategy"]: row for row in self.rows}
        self.form = self.pairings[0]["form"]

    def row(self, i):
        return self.by_label[self.labels[i]]

    def shard(self):
        """The same run as one shard: every pairing's resample sums."""
        return json.loads(stats(*self.arguments, "--shard", "1/1"))


def counted_cells(cells):
    return [c for c in cells if c[0] != c[1] and c[3] > 0]


def glm_ratings(strategies, cells):
    used = counted_cells(cells)
    design = numpy.zeros((len(used), strategies))
    for k, (i, j, _, _) in enumerate(used):
        design[k, i] += 1
        design[k, j] -= 1
    outcome = numpy.array([[points, total - points] for _, _, points, total in used])
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        result = sm.GLM(outcome, design[:, 1:], family=sm.families.Binomial()).fit(tol=1e-15, maxiter=500)
    elo = numpy.concatenate([[0.0], result.params]) * ELO_PER_LOG_ODDS
    return used, result, elo


def ratings_exist(strategies, cells):
    """Every strategy with a game, and "scored against" strongly connected."""
    edges = numpy.zeros((strategies, strategies))
    games = numpy.zeros(strategies)
    for i, j, points, total in counted_cells(cells):
        games[i] += total
        games[j] += total
        edges[i, j] += points > 0
        edges[j, i] += total - points > 0
    count, _ = csgraph.connected_components(edges, directed=True, connection="strong")
    return bool(numpy.all(games > 0)) and count == 1


def newton_ratings(strategies, cells):
    """The maximum likelihood strengths in Elo, the first at 0, by Newton's
    method halving any step that lowers the likelihood."""
    used = counted_cells(cells)
    first = numpy.array([c[0] for c in used])
    second = numpy.array([c[1] for c in used])
    points = numpy.array([c[2] for c in used], dtype=float)
    total = numpy.array([c[3] for c in used], dtype=float)

    def likelihood(s):
        d = s[first] - s[second]
        return float(numpy.sum(-points * numpy.logaddexp(0, -d) - (total - points) * numpy.logaddexp(0, d)))

    s = numpy.zeros(strategies)
    current = likelihood(s)
    for _ in range(300):
        d = s[first] - s[second]
        p = 1 / (1 + numpy.exp(-d))
        surplus = points - total * p
        information = total * p * (1 - p)
        gradient = numpy.zeros(strategies)
        numpy.add.at(gradient, first, surplus)
        numpy.add.at(gradient, second, -surplus)
        hessian = numpy.zeros((strategies, strategies))
        numpy.add.at(hessian, (first, first), information)
        numpy.add.at(hessian, (second, second), information)
        numpy.add.at(hessian, (first, second), -information)
        numpy.add.at(hessian, (second, first), -information)
        step = numpy.zeros(strategies)
        step[1:] = numpy.linalg.solve(hessian[1:, 1:], gradient[1:])
        scale = 1.0
        while likelihood(s + scale * step) < current - 1e-12 * abs(current) and scale > 1e-12:
            scale /= 2
        s = s + scale * step
        current = likelihood(s)
        if numpy.max(numpy.abs(scale * step)) < 1e-13:
            break
    return s * ELO_PER_LOG_ODDS


def expanded_share(level, matches):
    """Hesterberg's expanded percentile: the central share of the
    resamples whose ends are the normal tail at sqrt(n / (n - 1)) t."""
    t = scipy_stats.t.isf((1 - level) / 2, matches - 1)
    return 1 - 2 * scipy_stats.norm.sf(math.sqrt(matches / (matches - 1)) * t)


def widened_interval(values, missing, share):
    """The central `share` of the values and `missing` more, those lying
    beyond whichever end they widen; an end among them is infinite."""
    values = sorted(values)
    count = len(values) + missing
    ends = []
    for q, low in (((1 - share) / 2, True), (1 - (1 - share) / 2, False)):
        position = q * (count - 1)
        below = math.floor(position)
        above = min(below + 1, count - 1)
        fraction = position - below
        first = missing if low else 0
        last = first + len(values) - 1
        if below < first or below > last or (fraction > 0 and (above < first or above > last)):
            ends.append(-math.inf if low else math.inf)
            continue
        at = values[below - first]
        ends.append(at if fraction == 0 else at + (values[above - first] - at) * fraction)
    return ends


def number(text):
    """A CSV number; an interval's end that is empty is infinite."""
    return math.inf if text == "" else float(text)


def resampled_cells(run, shard, b):
    """Resample b's table: each pairing's resampled points and games."""
    names = [e["name"] for e in shard["enemies"]], [p["name"] for p in shard["players"]]
    cells = []
    for pairing in shard["pairings"]:
        enemy, player = names[0][pairing["enemy"]], names[1][pairing["player"]]
        cells.append((run.names.index(enemy), run.names.index(player), pairing["resample_scores"][b] / 2,
                      pairing["resample_totals"][b] / 2))
    return cells


def population_matrix(run, cells, scale):
    """v(i, j) = scale (p(i, j) / n(i, j) - p(j, i) / n(j, i)) over the
    strategies on both sides; None when a pairing within has no game."""
    enemies = {run.names.index(r["enemy"]) for r in run.pairings}
    players = {run.names.index(r["player"]) for r in run.pairings}
    members = [i for i in range(len(run.names)) if i in enemies and i in players]
    share = {}
    for i, j, points, total in cells:
        if total == 0:
            return members, None
        share[i, j] = points / total
    v = numpy.array([[scale * (share[i, j] - share[j, i]) for j in members] for i in members])
    return members, v


def equilibrium(v):
    """The equilibrium by linprog (maximise the value), and whether it is
    unique: strictly complementary (every strategy outside its support
    loses to it), and the only solution of the equalities on its support.
    Where it is not, the one of most entropy over the largest support."""
    n = len(v)
    objective = numpy.zeros(n + 1)
    objective[-1] = -1
    result = optimize.linprog(objective, A_ub=numpy.hstack([v, numpy.ones((n, 1))]), b_ub=numpy.zeros(n),
                              A_eq=numpy.hstack([numpy.ones((1, n)), [[0]]]), b_eq=[1],
                              bounds=[(0, None)] * n + [(None, None)], method="highs")
    assert result.status == 0, result.message
    p = numpy.where(result.x[:n] > 1e-11, result.x[:n], 0.0)
    p /= p.sum()
    scores = v @ p  # each strategy's against the mixture
    support = [j for j in range(n) if p[j] > 0]
    outside = [j for j in range(n) if p[j] == 0]
    scale = max(1.0, numpy.abs(v).max())
    strict = all(scores[j] < -1e-7 * scale for j in outside)
    system = numpy.vstack([v[numpy.ix_(support, support)], numpy.ones((1, len(support)))])
    unique = strict and numpy.linalg.matrix_rank(system, tol=1e-9 * scale) == len(support)
    if not unique:
        _, _, _, largest = nash_by_linprog(v)
        p = max_entropy_by_dual(v, largest)
    return p, v @ p, unique


class RatingsTest(unittest.TestCase):
    RUNS = {
        "round robin": ["--round-robin", "all", "-m", "30"],
        "cross-table of throws": ["-e", "all", "-p", "rock,markov,meta,switch", "-m", "20", "--form", "throws:200"],
        "kaggle round robin": ["--round-robin", "rotate,beat-last,switch,markov,biased", "-m", "30",
                               "--form", "kaggle"],
    }

    def test_ratings_and_fit_are_statsmodels_maximum_likelihood_of_the_pairings(self):
        for name, arguments in self.RUNS.items():
            with self.subTest(name):
                run = Run(*arguments)
                n = len(run.names)
                self.assertEqual(len(run.rows), n)
                used, result, elo = glm_ratings(n, run.cells)
                elo -= elo.mean()
                for i in range(n):
                    row = run.row(i)
                    self.assertEqual(row["ratings"], "fitted")
                    self.assertAlmostEqual(float(row["elo"]), elo[i], delta=1e-6, msg=run.labels[i])
                    games = sum(c[3] for c in used if i in c[:2])
                    points = sum(c[2] if c[0] == i else c[3] - c[2] for c in used if i in c[:2])
                    self.assertEqual(float(row["rated_games"]), games)
                    self.assertEqual(float(row["rated_points"]), points)
                order = sorted(range(n), key=lambda i: -elo[i])
                self.assertEqual([int(run.row(i)["elo_rank"]) for i in order], list(range(1, n + 1)))
                fitted = numpy.asarray(result.fittedvalues)
                misses = [abs(points / total - f) for (_, _, points, total), f in zip(used, fitted)]
                within = sum(m <= 0.10 for m in misses)
                for row in run.rows:
                    self.assertEqual(int(row["rating_cells"]), len(used))
                    self.assertEqual(int(row["rating_cells_within_10_points"]), within)
                    self.assertAlmostEqual(float(row["rating_deviance"]), result.deviance,
                                           delta=1e-9 * result.deviance)
                    self.assertEqual(int(row["rating_degrees_of_freedom"]), result.df_resid)
                    # Its miss is the largest: a cell and its other seat may tie.
                    k = used.index(next(c for c in used if (run.labels[c[0]], run.labels[c[1]]) ==
                                        (row["rating_worst_enemy"], row["rating_worst_player"])))
                    self.assertAlmostEqual(misses[k], max(misses), delta=1e-9)
                    self.assertAlmostEqual(float(row["rating_worst_predicted"]), fitted[k], delta=1e-9)
                    self.assertAlmostEqual(float(row["rating_worst_scored"]), used[k][2] / used[k][3], delta=1e-12)
                    self.assertEqual(row["rating_too_intransitive"], "yes" if within < 0.9 * len(used) else "no")

    def test_intervals_and_los_are_those_of_each_resample_fitted_alike(self):
        """Each resample of the run's shard fitted by a Newton of this
        test's own; the expanded percentile of each rating, a resample
        without ratings counted beyond whichever end it widens, and the
        share of resamples in which each rates above the next."""
        # Few matches: a resample or two weighs every match 0 and has none.
        run = Run("--round-robin", "rock,paper,scissors,biased,switch,markov,copy-last", "-m", "7",
                  "--form", "throws:100")
        shard = run.shard()
        n = len(run.names)
        resamples = []
        for b in range(shard["resamples"]):
            cells = resampled_cells(run, shard, b)
            if ratings_exist(n, cells):
                elo = newton_ratings(n, cells)
                resamples.append(elo - elo.mean())
        missing = shard["resamples"] - len(resamples)
        self.assertGreater(missing, 0)
        self.assertLess(missing, 10)
        share = expanded_share(0.95, int(shard["matches"]))
        order = sorted(range(n), key=lambda i: int(run.row(i)["elo_rank"]))
        for k, i in enumerate(order):
            row = run.row(i)
            with self.subTest(strategy=run.labels[i]):
                self.assertEqual(int(row["rating_resamples_without"]), missing)
                low, high = widened_interval([e[i] for e in resamples], missing, share)
                self.assertTrue(math.isfinite(low) and math.isfinite(high))
                self.assertAlmostEqual(number(row["elo_ci95_low"]), low, delta=1e-6)
                self.assertAlmostEqual(number(row["elo_ci95_high"]), high, delta=1e-6)
                self.assertLess(low, float(row["elo"]))
                self.assertGreater(high, float(row["elo"]))
                if k + 1 == n:
                    self.assertEqual(row["elo_los_next"], "")
                    continue
                below = order[k + 1]
                self.assertEqual(row["elo_next"], run.labels[below])
                above = sum(1.0 if e[i] > e[below] else 0.5 if e[i] == e[below] else 0.0 for e in resamples)
                self.assertAlmostEqual(float(row["elo_los_next"]), above / len(resamples), delta=1e-12)

    def test_the_nash_average_and_its_intervals_are_scipys(self):
        """The equilibrium of the population's matrix and of every
        resample's: linprog's where it is unique, the dual's of most
        entropy where it is not."""
        run = Run("--round-robin", "rotate,beat-last,copy-last,win-stay-lose-shift,beat-frequent", "-m", "7",
                  "--form", "throws:100")
        if run.rows[0]["nash"] == "not built":
            self.skipTest("this build has no linear programming library")
        shard = run.shard()
        members, v = population_matrix(run, run.cells, 1000)
        weights, averages, unique = equilibrium(v)
        self.assertTrue(unique)
        self.assertGreater(sum(w > 0 for w in weights), 1)
        resampled = []
        for b in range(shard["resamples"]):
            _, matrix = population_matrix(run, resampled_cells(run, shard, b), 1000)
            if matrix is not None:
                resampled.append(equilibrium(matrix))
        # Some resamples tie a pairing exactly, and their equilibria are many.
        self.assertGreater(sum(not r[2] for r in resampled), 0)
        missing = shard["resamples"] - len(resampled)
        self.assertGreater(missing, 0)
        share = expanded_share(0.95, int(shard["matches"]))
        for k, i in enumerate(members):
            row = run.row(i)
            with self.subTest(strategy=run.labels[i]):
                self.assertEqual(row["nash"], "solved")
                self.assertEqual(int(row["nash_freedom"]), 0)
                self.assertAlmostEqual(float(row["nash_weight"]), weights[k], delta=1e-9)
                self.assertAlmostEqual(float(row["nash_average"]), 0.0 if weights[k] > 0 else averages[k], delta=1e-9)
                # The dual's mixtures are good to 1e-6.
                for field, values in (("nash_weight", [r[0][k] for r in resampled]),
                                      ("nash_average", [r[1][k] for r in resampled])):
                    low, high = widened_interval(values, missing, share)
                    self.assertTrue(math.isfinite(low) and math.isfinite(high))
                    self.assertAlmostEqual(number(row[field + "_ci95_low"]), low, delta=1e-6)
                    self.assertAlmostEqual(number(row[field + "_ci95_high"]), high, delta=1e-6)
                held = sum(r[0][k] > 0 for r in resampled) / len(resampled)
                self.assertAlmostEqual(float(row["nash_in_support_share"]), held, delta=1e-12)

    def test_where_the_equilibria_are_many_it_is_the_one_of_most_entropy(self):
        """Rock, paper and scissors score against any strategy that does not
        heed them in sums of 0: the matrix is singular, and the equilibria a
        line."""
        run = Run("--round-robin", "rock,paper,scissors,random,biased,switch", "-m", "30", "--form", "throws:100")
        if run.rows[0]["nash"] == "not built":
            self.skipTest("this build has no linear programming library")
        members, v = population_matrix(run, run.cells, 1000)
        _, _, is_unique, support = nash_by_linprog(v)
        self.assertFalse(is_unique)
        expected = max_entropy_by_dual(v, support)
        found = numpy.array([float(run.row(i)["nash_weight"]) for i in members])
        numpy.testing.assert_allclose(found, expected, rtol=0, atol=1e-6)
        entropy = -sum(p * math.log(p) for p in found if p > 0)
        self.assertGreaterEqual(entropy, -sum(p * math.log(p) for p in expected if p > 0) - 1e-7)
        self.assertTrue(all(int(row["nash_freedom"]) == 1 for row in run.rows))
        table = stats("--round-robin", "rock,paper,scissors,random,biased,switch", "-m", "30", "--form", "throws:100",
                      "-f", "table")
        self.assertIn("The equilibria make up a set of 1 dimension; the one of the most entropy is shown.",
                      " ".join(table.split()))


def rating_lines(table):
    """The rating list's rows: rank, strategy, elo, +, -, games, score, LOS."""
    lines = table.splitlines()
    start = next(k for k, line in enumerate(lines) if line.startswith("rank strategy"))
    rows = []
    for line in lines[start + 1:]:
        if not re.match(r"^ {0,3}\d+ ", line):
            break
        rows.append([line[:4].strip(), line[5:24].strip()] + line[24:].split())
    return lines[start], rows


class TableTest(unittest.TestCase):
    def test_the_table_prints_the_rows_figures(self):
        arguments = ["--round-robin", "all", "-m", "30"]
        rows = {row["strategy"]: row for row in csv_rows(stats(*arguments, "--per-strategy", "-f", "csv"))}
        table = stats(*arguments, "-f", "table")
        header, lines = rating_lines(table)
        self.assertEqual(header.split(), ["rank", "strategy", "elo", "+", "-", "games", "score", "LOS"])
        self.assertEqual(len(lines), 14)
        for rank, name, elo, up, down, games, score, *los in lines:
            row = rows[name]
            with self.subTest(strategy=name):
                self.assertEqual(int(rank), int(row["elo_rank"]))
                self.assertEqual(int(elo), round(float(row["elo"])))
                self.assertEqual(int(up), round(float(row["elo_ci95_high"]) - float(row["elo"])))
                self.assertEqual(int(down), round(float(row["elo"]) - float(row["elo_ci95_low"])))
                self.assertEqual(games, "%dk" % round(float(row["rated_games"]) / 1000))
                self.assertEqual(score, "%.1f%%" % (100 * float(row["rated_score"])))
                self.assertEqual(los, ["%.0f%%" % (100 * float(row["elo_los_next"]))] if row["elo_next"] else [])
        first = next(iter(rows.values()))
        fit = re.search(r"Fit: (\d+) of the (\d+) cells \(([\d.]+)%\) predicted within 10 points of the share they\s+"
                        r"scored; deviance (\d+) on (\d+) degrees of freedom", table)
        self.assertIsNotNone(fit, table)
        self.assertEqual([int(fit.group(k)) for k in (1, 2, 4, 5)],
                         [int(first["rating_cells_within_10_points"]), int(first["rating_cells"]),
                          round(float(first["rating_deviance"])), int(first["rating_degrees_of_freedom"])])
        self.assertIn("an undecided game counting half", table)
        if first["nash"] == "not built":
            self.assertIn("The Nash average is left out of this build", table)
            return
        mixture = [line.split() for line in table.splitlines() if re.match(r"^     \S+ +\d\.\d{3}  ", line)]
        support = {name: row for name, row in rows.items() if float(row["nash_weight"]) > 0}
        self.assertEqual(sorted(line[0] for line in mixture), sorted(support))
        for name, weight, low, _, high, held in mixture:
            row = rows[name]
            self.assertEqual(weight, "%.3f" % float(row["nash_weight"]))
            self.assertEqual((low, high), ("%.3f" % float(row["nash_weight_ci95_low"]),
                                           "%.3f" % float(row["nash_weight_ci95_high"])))
        averages = table[table.index("Each member's Nash average"):].splitlines()[1:15]
        for line in averages:
            name, average = line.split()[:2]
            self.assertEqual(float(average), round(float(rows[name]["nash_average"]), 1))

    def test_the_table_of_per_strategy_ends_as_the_cross_table_does(self):
        """Without the cells: the same population, rating list and Nash
        average, anchored as asked; for a cross-table with no population,
        why, then the ratings."""
        for arguments in (["--round-robin", "rock,paper,biased,markov,meta", "-m", "20", "--anchor", "paper"],
                          ["-e", "2,3,4", "-p", "random,rock", "-m", "20"]):
            with self.subTest(arguments=arguments):
                cross = stats(*arguments, "-f", "table")
                alone = stats(*arguments, "--per-strategy", "-f", "table")
                self.assertNotIn("enemy \\ player", alone)
                ending = alone[alone.index("\nRatings on the Elo scale"):]
                self.assertTrue(cross.endswith(ending), alone)
                _, lines = rating_lines(alone)
                self.assertEqual(len(lines), len(csv_rows(stats(*arguments, "--per-strategy", "-f", "csv"))))
        self.assertIn("No figures of the population: no two strategies sit on both sides.", alone)

    def test_the_warning_is_for_a_field_the_ratings_do_not_fit_and_for_no_other(self):
        """The field beats itself in circles; strategies that beat each
        other in order get ratings that predict every cell."""
        for arguments, warned in ((["--round-robin", "all", "-m", "20"], True),
                                  (["--round-robin", "ensemble,markov,rock", "-m", "20"], False),
                                  (["-e", "all", "-p", "rock,rotate", "-m", "20"], True)):
            with self.subTest(arguments=arguments):
                table = stats(*arguments, "-f", "table")
                row = csv_rows(stats(*arguments, "--per-strategy", "-f", "csv"))[0]
                self.assertEqual(row["rating_too_intransitive"], "yes" if warned else "no")
                self.assertEqual("Warning: too intransitive for one number each to mean much" in table, warned)
                if not warned:
                    self.assertEqual(row["rating_cells_within_10_points"], row["rating_cells"])

    def test_the_anchor_moves_every_rating_by_the_same_amount(self):
        arguments = ["--round-robin", "rock,paper,biased,switch,markov,meta", "-m", "20", "--per-strategy",
                     "-f", "csv"]
        mean = {row["strategy"]: row for row in csv_rows(stats(*arguments))}
        anchored = {row["strategy"]: row for row in csv_rows(stats(*arguments, "--anchor", "switch"))}
        self.assertEqual(sorted(mean), sorted(anchored))
        shift = float(mean["switch"]["elo"])
        self.assertGreater(abs(shift), 1)
        for name in mean:
            with self.subTest(strategy=name):
                self.assertAlmostEqual(float(anchored[name]["elo"]), float(mean[name]["elo"]) - shift, delta=1e-9)
                self.assertEqual(anchored[name]["elo_anchor"], "switch")
                # Each resample moves all its ratings alike: the order in it stays.
                self.assertEqual(anchored[name]["elo_los_next"], mean[name]["elo_los_next"])
                self.assertEqual(anchored[name]["elo_rank"], mean[name]["elo_rank"])
        self.assertEqual((float(anchored["switch"]["elo_ci95_low"]), float(anchored["switch"]["elo_ci95_high"])),
                         (0.0, 0.0))
        table = stats(*arguments[:-3], "--anchor", "switch", "-f", "table")
        self.assertIn("Anchored at switch, 0.", " ".join(table.split()))


if __name__ == "__main__":
    unittest.main(verbosity=2)
