"""janken-stats' figures worked out again from its CSV alone, with SciPy
as the independent oracle: the referee check's chi-square and p-value from
the histogram and the classes, the interval from the raw sums with
SciPy's Student t, and the verdicts adjusted by Holm's step-down from the
p-values."""

import csv
import io
import math
import os
import subprocess
import unittest

from scipy import stats as scipy_stats

JANKEN_STATS = os.environ["JANKEN_STATS"]


def rows(*arguments):
    output = subprocess.run([JANKEN_STATS, "-f", "csv", *arguments], check=True,
                            stdout=subprocess.PIPE, timeout=300).stdout
    return list(csv.DictReader(io.StringIO(output.decode())))


class OracleTest(unittest.TestCase):
    def test_referee_check_is_scipys_chi_square(self):
        for row in rows("--seed", "77", "--matches", "3", "-p", "random") + rows("--seed", "5", "-m", "2000"):
            with self.subTest(enemy=row["enemy"], matches=row["matches"]):
                games = int(row["games_a_round"])
                histogram = [int(k) for k in row["round_wins_histogram"].split()]
                rounds = sum(histogram)
                statistic = 0.0
                classes = row["check_classes"].split()
                for piece in classes:
                    low, _, high = piece.partition("-")
                    ks = range(int(low), int(high or low) + 1)
                    observed = sum(histogram[k] for k in ks)
                    expected = rounds * sum(scipy_stats.binom.pmf(k, games, 0.5) for k in ks)
                    self.assertGreaterEqual(expected, 5 - 1e-9)
                    statistic += (observed - expected) ** 2 / expected
                self.assertAlmostEqual(float(row["check_chi_square"]), statistic, places=9)
                self.assertEqual(int(row["check_degrees_of_freedom"]), len(classes) - 1)
                self.assertAlmostEqual(float(row["check_p_value"]),
                                       scipy_stats.chi2.sf(statistic, len(classes) - 1), places=10)

    def test_a_fixed_throw_interval_follows_from_the_match_scores(self):
        """The mean score per throw (per match in the kaggle form) give or
        take SciPy's t on matches - 1 degrees of freedom times the standard
        error of the matches' mean; its p-value of a score of 0 by the same
        t."""
        for form, unit in (("throws:250", 250), ("kaggle", 1)):
            for row in rows("--seed", "21", "-m", "40", "-e", "1,2,5,markov,meta", "-p", "random,switch,beat-last",
                            "--form", form):
                with self.subTest(form=form, enemy=row["enemy"], player=row["player"]):
                    n = int(row["matches"])
                    total, squares = int(row["match_scores"]), int(row["match_scores_squared"])
                    mean = total / n
                    self.assertAlmostEqual(float(row["score"]), mean / unit, places=12)
                    if n * squares == total * total:
                        self.assertEqual(row["spread"], "none")
                        continue
                    self.assertEqual(row["spread"], "measured")
                    error = math.sqrt((squares - n * mean * mean) / (n - 1) / n) / unit
                    self.assertAlmostEqual(float(row["standard_error"]), error, places=12)
                    half = scipy_stats.t.ppf(0.975, n - 1) * error
                    # The program's t quantile is good to some 1e-8 of itself.
                    close = 1e-12 + 1e-8 * half
                    self.assertAlmostEqual(float(row["ci95_low"]), max(-1.0, mean / unit - half), delta=close)
                    self.assertAlmostEqual(float(row["ci95_high"]), min(1.0, mean / unit + half), delta=close)
                    p = 2 * scipy_stats.t.sf(abs(mean / unit) / error, n - 1)
                    self.assertAlmostEqual(float(row["p_value_of_zero"]), p, delta=1e-9)

    def test_interval_follows_from_the_raw_sums(self):
        """The ratio estimator's standard error over the matches and
        Student's t on matches - 1 degrees of freedom; no spread when every
        match has the same rate (worked out exactly in whole numbers), and
        one match unread."""
        spreads = set()
        for row in (rows("--seed", "8", "-m", "50", "-e", "all", "-p", "random,rotate,markov,rock")
                    + rows("--seed", "8", "-m", "1", "-e", "1,markov", "-p", "random,rock")):
            with self.subTest(enemy=row["enemy"], player=row["player"], matches=row["matches"]):
                n = int(row["matches"])
                wins, games = int(row["enemy_wins"]), int(row["games"])
                if games == 0:
                    self.assertEqual(row["spread"], "unread")
                    continue
                low, high, error = float(row["ci95_low"]), float(row["ci95_high"]), row["standard_error"]
                rate = wins / games
                self.assertAlmostEqual(float(row["win_rate"]), rate, places=12)
                # sum of (W - rate G)^2, times games^2, in whole numbers.
                scaled = (games * games * int(row["match_wins_squared"])
                          - 2 * wins * games * int(row["match_wins_times_games"])
                          + wins * wins * int(row["match_games_squared"]))
                spreads.add(row["spread"])
                if n == 1:
                    self.assertEqual((row["spread"], low, high, error), ("unread", 0.0, 1.0, ""))
                    self.assertEqual(row["verdict"], "even")
                elif scaled == 0:
                    self.assertEqual(row["spread"], "none")
                    self.assertEqual((low, high, float(error)), (float(row["win_rate"]),) * 2 + (0.0,))
                else:
                    self.assertEqual(row["spread"], "measured")
                    standard_error = math.sqrt(n / (n - 1) * scaled) / games ** 2
                    half = scipy_stats.t.isf(0.025, n - 1) * standard_error
                    self.assertAlmostEqual(float(error), standard_error, delta=1e-12 + 1e-9 * standard_error)
                    self.assertAlmostEqual(low, max(0.0, rate - half), places=9)
                    self.assertAlmostEqual(high, min(1.0, rate + half), places=9)
                verdict = "wins" if low > 0.5 else "loses" if high < 0.5 else "even"
                self.assertEqual(row["verdict"], verdict)
        self.assertEqual(spreads, {"measured", "none", "unread"})

    def test_verdicts_are_holms_step_down_over_the_table(self):
        for arguments in (["--seed", "8", "-m", "50", "-e", "all", "-p", "random,rotate,markov"],
                          ["--seed", "9", "-m", "300"]):
            table = rows(*arguments)
            family = [row for row in table if int(row["games"]) > 0]
            self.assertGreater(len(family), 4)
            # Each cell alone: its z test of one half, from its interval.
            for row in family:
                p = float(row["p_value_of_one_half"])
                low, high = float(row["ci95_low"]), float(row["ci95_high"])
                alone = "wins" if low > 0.5 else "loses" if high < 0.5 else "even"
                self.assertEqual(row["verdict_unadjusted"], alone, row)
                self.assertEqual(p < 0.05, alone != "even", row)
            # The step-down: rejected in order of p while p < 0.05 / (m - k),
            # stopping for good at the first that is not.
            ordered = sorted(family, key=lambda row: float(row["p_value_of_one_half"]))
            m = len(ordered)
            rejected = set()
            for k, row in enumerate(ordered):
                if float(row["p_value_of_one_half"]) >= 0.05 / (m - k):
                    break
                rejected.add(id(row))
            for k, row in enumerate(ordered):
                with self.subTest(enemy=row["enemy"], player=row["player"]):
                    expected = ("wins" if float(row["win_rate"]) > 0.5 else "loses") if id(row) in rejected \
                        else "even"
                    self.assertEqual(row["verdict"], expected)
                    adjusted = max(min(1.0, (m - j) * float(r["p_value_of_one_half"]))
                                   for j, r in enumerate(ordered[:k + 1]))
                    self.assertAlmostEqual(float(row["p_value_adjusted"]), adjusted, places=12)
            for row in table:
                if int(row["games"]) == 0:
                    self.assertEqual(row["verdict"], "none")


if __name__ == "__main__":
    unittest.main(verbosity=2)
