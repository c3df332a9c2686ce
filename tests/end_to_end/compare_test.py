"""janken-stats --compare and --sprt as a user runs them: the same
decision and the same output for any number of workers, a strategy
program against a copy of itself and against a copy that plays a share of
its throws at random, the degenerate cases (A identical to B, all draws,
all wins, bounds far apart), the ratio's path in CSV and JSON, the live
line at a terminal, and the command lines that are refused."""

import csv
import io
import json
import math
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pseudo_terminal import run_with_stderr_at_terminal  # noqa: E402

JANKEN_STATS = os.environ["JANKEN_STATS"]
PROGRAMS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "programs")
NOISY = os.path.join(PROGRAMS, "noisy_frequency.py")
WITHOUT_COLUMNS = {key: value for key, value in os.environ.items() if key != "COLUMNS"}


def stats(*arguments, check=True):
    result = subprocess.run([JANKEN_STATS, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=300, env=WITHOUT_COLUMNS)
    if check:
        assert result.returncode == 0, result.stderr
    return result


def row(*arguments):
    rows = list(csv.DictReader(io.StringIO(stats(*arguments, "-f", "csv").stdout.decode())))
    assert len(rows) == 1, rows
    return rows[0]


def noisy(share):
    return "command:%s %s %s" % (sys.executable, NOISY, share)


class JobsTest(unittest.TestCase):
    RUNS = {
        # Fourteen players, the test stopping within a match.
        "field": ["--sprt", "meta,ensemble", "--seed", "77"],
        # Each other in both seats, the throws form.
        "each other": ["--sprt", "markov,beat-frequent", "--each-other", "--form", "throws:200", "--seed", "5",
                       "--elo1", "20"],
        # Kaggle's form against a few players, to the cap.
        "kaggle cap": ["--sprt", "rotate,switch", "-p", "rock,markov", "--form", "kaggle", "--matches", "60",
                       "--seed", "8"],
        "compare": ["--compare", "meta,ensemble", "-p", "rock,markov,beat-last", "--matches", "45", "--seed", "3"],
    }

    def test_the_decision_and_the_output_are_the_same_for_any_number_of_workers(self):
        for name, arguments in self.RUNS.items():
            for form in ("csv", "json", "table"):
                with self.subTest(run=name, format=form):
                    first = stats(*arguments, "-f", form, "--jobs", "1")
                    for jobs in ("2", "7"):
                        other = stats(*arguments, "-f", form, "--jobs", jobs)
                        self.assertEqual(other.stdout, first.stdout)
                        self.assertEqual(other.stderr, first.stderr)


class ProgramTest(unittest.TestCase):
    # Short fixed-throw matches keep a Python program quick.
    # A key, so that the two runs of a test play the same matches.
    OPPONENTS = ["-p", "rock,scissors,biased", "--form", "throws:60", "--elo1", "20", "--seed", "4", "--jobs", "4",
                 "--key", "0123456789abcdef0123456789abcdef"]

    def test_a_copy_of_itself_is_no_gain(self):
        result = row("--sprt", noisy(0), "--sprt", noisy(0), *self.OPPONENTS)
        self.assertEqual(result["verdict"], "H0")
        # Two copies play every match alike: every pair is level.
        self.assertEqual(float(result["difference"]), 0.0)
        self.assertEqual(result["spread"], "none")
        self.assertEqual(result["a"], "noisy-frequency")
        self.assertEqual(result["b"], "noisy-frequency#2")
        # H0 after about lower / ln(1 - t1^2) pairs (docs/sequential-test.md).
        t1 = 20 / (800 / math.log(10) / math.sqrt(2))
        expected = float(result["llr_lower"]) / math.log1p(-t1 * t1)
        self.assertLess(abs(int(result["pairs"]) - expected), 0.05 * expected)

    def test_a_copy_that_plays_a_share_at_random_is_worse(self):
        for share in ("0.3", "0.05"):
            with self.subTest(share=share):
                result = row("--sprt", noisy(0), "--sprt", noisy(share), *self.OPPONENTS)
                self.assertEqual(result["verdict"], "H1")
                self.assertGreater(float(result["difference"]), 0.0)
                self.assertGreater(float(result["estimate_ci95_low"]), 0.0)
                # The other way round, the loss is as plain.
                reversed_result = row("--sprt", noisy(share), "--sprt", noisy(0), *self.OPPONENTS)
                self.assertEqual(reversed_result["verdict"], "H0")
                self.assertEqual(reversed_result["stopped_at_match"], result["stopped_at_match"])


class DegenerateTest(unittest.TestCase):
    def numbers(self, result):
        """Every numeric field of a row is a number or empty: no nan, no inf."""
        for name, value in result.items():
            if value and name not in ("seed", "form", "a", "a_command", "b", "b_command", "against", "spread",
                                      "unit", "verdict", "estimate_kind"):
                for word in value.split():
                    self.assertTrue(math.isfinite(float(word)), (name, value))

    def test_identical_sides_all_draws_and_all_wins(self):
        cases = {
            # A identical to B: every pair 0.
            "identical": (["--sprt", "meta,meta", "--seed", "1"], "H0", 0.0),
            # Every match of both sides a tie: rock and copy-last against
            # rock draw all their throws in Kaggle's form.
            "all draws": (["--sprt", "rock,copy-last", "-p", "rock", "--form", "kaggle", "--seed", "3"], "H0", 0.0),
            # A wins every match whole and B loses it: every pair 1.
            "all wins": (["--sprt", "paper,scissors", "-p", "rock", "--seed", "1"], "H1", 1.0),
            "all losses": (["--sprt", "scissors,paper", "-p", "rock", "--seed", "1"], "H0", -1.0),
        }
        for name, (arguments, verdict, difference) in cases.items():
            with self.subTest(case=name):
                result = row(*arguments)
                self.assertEqual(result["verdict"], verdict)
                self.assertEqual(float(result["difference"]), difference)
                self.assertEqual(result["spread"], "none")
                self.numbers(result)

    def test_bounds_far_apart(self):
        # Neither -1500 nor 1500 is nearer for identical sides: the ratio
        # stays 0 and the test is undecided at its cap, no hang.
        same = row("--sprt", "markov,markov", "--each-other", "--elo0", "-1500", "--elo1", "1500", "--matches",
                   "300", "--seed", "2")
        self.assertEqual(same["verdict"], "undecided")
        self.assertEqual((same["matches"], same["pairs"]), ("300", "300"))
        self.assertEqual(float(same["llr"]), 0.0)
        self.assertEqual(same["stopped_at_match"], "")
        self.numbers(same)
        # All wins decide at the first look.
        wins = row("--sprt", "paper,scissors", "-p", "rock", "--elo0", "-1500", "--elo1", "1500", "--seed", "1")
        self.assertEqual((wins["verdict"], wins["pairs"]), ("H1", "40"))
        self.numbers(wins)
        # Strategies that differ, at such bounds: decided at the first look,
        # the estimate the plain one there.
        far = row("--sprt", "meta,rock", "--elo0", "-1500", "--elo1", "1500", "--seed", "1")
        self.assertEqual((far["verdict"], far["pairs"], far["estimate_kind"]), ("H1", "40", "plain"))
        self.numbers(far)


class PathTest(unittest.TestCase):
    def test_the_path_every_n_matches_ends_at_the_stop(self):
        arguments = ["--sprt", "meta,ensemble", "-p", "rock,markov,switch", "--seed", "6", "--llr-every", "3",
                     "--elo1", "10"]
        result = row(*arguments)
        matches = [int(m) for m in result["path_matches"].split()]
        pairs = [int(p) for p in result["path_pairs"].split()]
        ratios = [float(r) for r in result["path_llr"].split()]
        self.assertEqual(len(matches), len(pairs))
        self.assertEqual(len(matches), len(ratios))
        self.assertEqual(matches[:-1], list(range(3, 3 * len(matches) - 2, 3)))
        self.assertEqual(pairs[:-1], [3 * m for m in matches[:-1]])
        self.assertEqual((matches[-1], pairs[-1], ratios[-1]),
                         (int(result["matches"]), int(result["pairs"]), float(result["llr"])))
        # JSON carries the same, its lists as lists.
        data = json.loads(stats(*arguments, "-f", "json").stdout)
        self.assertEqual(len(data), 1)
        self.assertEqual(data[0]["path_matches"], matches)
        self.assertEqual(data[0]["path_llr"], ratios)
        self.assertEqual(data[0]["verdict"], result["verdict"])
        self.assertEqual(data[0]["stopped_at_match"], int(result["stopped_at_match"]))


class TerminalTest(unittest.TestCase):
    # Rock every throw, after a pause at each match: a run that lasts
    # seconds however fast the machine, for the line to show.
    SLOW_ROCK = """
import sys, time
for line in sys.stdin:
    word = line.split()[:1]
    if word == ["janken"]:
        print("janken 2 slow-rock", flush=True)
    elif word == ["match"]:
        time.sleep(0.02)
    elif word == ["go"]:
        print("R", flush=True)
    elif word == ["quit"]:
        break
"""

    def test_the_live_line_shows_the_test_and_is_erased(self):
        with tempfile.TemporaryDirectory() as directory:
            program = os.path.join(directory, "slow_rock.py")
            with open(program, "w") as file:
                file.write(self.SLOW_ROCK)
            slow = "command:%s %s" % (sys.executable, program)
            # Two copies against paper: every pair level, H0 after some 70
            # pairs, 140 matches of 20 ms or more on one worker.
            returncode, output, shown = run_with_stderr_at_terminal(
                [JANKEN_STATS, "--sprt", slow, "--sprt", slow, "-p", "paper", "--elo1", "49", "--seed", "1", "-f",
                 "csv", "--jobs", "1"], 100, env=WITHOUT_COLUMNS)
        self.assertEqual(returncode, 0)
        # The test first, A and B told apart, the pairs last.
        self.assertRegex(shown, rb"\rmatch \d+ of 10000: LLR -?\d+\.\d\d of -?\d+\.\d\d\.\.\d+\.\d\d, "
                                rb"A \d+\.\d\d B \d+\.\d\d, nElo [^,]+, \d+ pairs\r")
        self.assertNotIn(b"\n", shown)
        for piece in shown.split(b"\r"):
            self.assertLess(len(piece), 100, piece)
        self.assertEqual(shown.split(b"\r")[-2].strip(), b"")
        rows = list(csv.DictReader(io.StringIO(output.decode())))
        self.assertEqual(rows[0]["verdict"], "H0")


class RefusedTest(unittest.TestCase):
    def test_what_makes_no_test_is_refused_with_a_line(self):
        cases = {
            "elo0 above elo1": (["--sprt", "meta,ensemble", "--elo0", "5", "--elo1", "0"], "elo0 must be below elo1"),
            "equal bounds": (["--sprt", "meta,ensemble", "--elo0", "5", "--elo1", "5"], "elo0 must be below elo1"),
            "alpha": (["--sprt", "meta,ensemble", "--alpha", "0.5"], "alpha and beta"),
            "not a number": (["--sprt", "meta,ensemble", "--elo1", "five"], "is not a number"),
            "one strategy": (["--sprt", "meta"], "name two strategies"),
            "three": (["--compare", "meta,ensemble,markov"], "name two strategies"),
            "all": (["--sprt", "all"], "name two"),
            "test option without the test": (["--compare", "meta,ensemble", "--elo1", "3"], "needs --sprt"),
            "each other alone": (["--each-other"], "needs --compare or --sprt"),
            "an enemy type on the player side": (["--sprt", "balanced,meta", "--each-other"], "plays only as an enemy"),
            "enemies": (["--sprt", "meta,ensemble", "-e", "rock"], "--enemy does not apply"),
            "round robin": (["--sprt", "meta,ensemble", "--round-robin", "rock,paper"], "--round-robin does not apply"),
            "players and each other": (["--sprt", "meta,ensemble", "--each-other", "-p", "rock"], "--player does not apply"),
            "both ways": (["--compare", "meta,ensemble", "--sprt", "meta,ensemble"], "take one"),
            "too few matches": (["--sprt", "meta,ensemble", "-p", "rock", "--matches", "39"], "looks first after 40"),
            "shard": (["--sprt", "meta,ensemble", "--shard", "1/2", "--seed", "1"], "--shard does not apply"),
            "anchor": (["--compare", "meta,ensemble", "--anchor", "meta"], "--anchor does not apply"),
            "merge": (["--merge", "--sprt", "meta,ensemble", "some.json"], "does not apply"),
        }
        for name, (arguments, message) in cases.items():
            with self.subTest(case=name):
                result = stats(*arguments, check=False)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, b"")
                lines = result.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(message, lines[0])


if __name__ == "__main__":
    unittest.main()
