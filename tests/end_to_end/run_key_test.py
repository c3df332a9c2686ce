"""A match with a strategy program draws from the run's key, not from
janken's generator at its clock second: an adversary that finds the second
from its seed and replays janken's generator (as one that reads the bench's
command line can) wins no more than any other program, though its model of
janken's generator is exact, as a run of built-in strategies shows; the
same key and seed give the same output and the key is printed where a
replay needs it; the pairings of built-in strategies in a run with programs
keep janken's generator."""

import csv
import io
import os
import shlex
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_match  # noqa: E402
from run_seeds import seed_before_keys  # noqa: E402

JANKEN_STATS = os.environ["JANKEN_STATS"]
PATTERN = os.environ["PATTERN_EXAMPLE"]
HERE = os.path.dirname(os.path.abspath(__file__))
GUESSER = os.path.join(HERE, "programs", "second_guesser.py")
SEED = "1767225600"
KEY = "0123456789abcdef0123456789abcdef"


def stats(*arguments, timeout=300):
    return subprocess.run([JANKEN_STATS, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=timeout)


def csv_rows(data):
    return list(csv.DictReader(io.StringIO(data.decode("utf-8"))))


def guesser(matches):
    return "command:%s %s %s %d" % (shlex.quote(sys.executable), shlex.quote(GUESSER), SEED, matches)


def enemy_wins_against_rock(second, rounds, games):
    """The random enemy's wins a round against rock, as the adversary models
    janken's generator: seeded at the second (one value drawn and thrown
    away), one value an attempt, its hand the value mod 3, a draw played
    again."""
    generator = reference_match.Generator(second)
    wins = []
    for _ in range(rounds):
        won = decided = 0
        while decided < games:
            hand = generator.hand()  # 0 rock, 1 scissors, 2 paper
            if hand != 0:
                decided += 1
                won += hand == 2
        wins.append(won)
    return wins


class AdversaryTest(unittest.TestCase):
    def test_its_model_is_janken_generator_exactly(self):
        rows = csv_rows(stats("--seed", SEED, "-e", "1", "-p", "rock", "-m", "20", "--per-match", "-f", "csv").stdout)
        self.assertEqual(len(rows), 20)
        for row in rows:
            self.assertEqual(row["key"], "")
            expected = enemy_wins_against_rock(int(row["second"]), 10, 30)
            self.assertEqual([int(w) for w in row["round_enemy_wins"].split()], expected, row)

    def test_with_the_seeds_and_generator_of_old_it_wins_every_game(self):
        # The bench once told a program externalSeed(second, 1) and played
        # the match on janken's generator at that second: the adversary's
        # hands for such a seed, as a recorded file against the random
        # enemy at that second (a pairing without a program, which keeps
        # janken's generator), win every one of the 300 games.
        seconds = [int(row["second"]) for row in csv_rows(
            stats("--seed", SEED, "-e", "1", "-p", "rock", "-m", "3", "--per-match", "-f", "csv").stdout)]
        self.assertEqual(len(seconds), 3)
        with tempfile.TemporaryDirectory() as directory:
            for second in seconds:
                with self.subTest(second=second):
                    lines = ["janken 1 2", "match %d decisive 10 30 1000" % seed_before_keys(second, 1), "round 1"]
                    lines += ["go", "result R R"] * 300 + ["quit"]
                    told = subprocess.run([sys.executable, GUESSER, SEED, "3"], input="\n".join(lines) + "\n",
                                          capture_output=True, text=True, timeout=60)
                    self.assertIn(": 1 matches of 1 whose second it found from its seed", told.stderr)
                    hands = os.path.join(directory, "%d.txt" % second)
                    with open(hands, "w") as recorded:
                        recorded.write("".join(told.stdout.split("\n")[1:]).lower() + "\n")
                    result = stats("--replay", str(second), "-e", "1", "-p", "recorded:" + hands, "-f", "csv")
                    self.assertEqual(result.returncode, 0, result.stderr)
                    rows = csv_rows(result.stdout)
                    self.assertEqual([(row["enemy_wins"], row["player_wins"]) for row in rows], [("0", "30")] * 10)

    def test_it_wins_nothing_against_the_random_enemy(self):
        # 100 matches of 300 games, about 45000 attempts: the enemy's rate
        # of 1/2 within the interval, as against any other program. At one
        # worker the adversary knows every match's second from the run's
        # order, as one that reads the bench's command line can; its seeds
        # give it none.
        result = stats("--seed", SEED, "-e", "1", "-p", guesser(100), "-m", "100", "-f", "csv", "--jobs", "1",
                       "--key", KEY, "--per-match")
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = csv_rows(result.stdout)
        self.assertEqual(len(rows), 100)
        told = result.stderr.decode()
        self.assertIn(": 0 matches of 100 whose second it found from its seed", told)
        played = [second for line in told.splitlines() if "played at " in line
                  for second in line.split("played at ")[1].split()]
        self.assertEqual(played, [row["second"] for row in rows])
        # One worker again: the adversary's play hangs on the order it meets
        # its matches in, as a program's must not.
        summary = csv_rows(stats("--seed", SEED, "-e", "1", "-p", guesser(100), "-m", "100", "-f", "csv",
                                 "--jobs", "1", "--key", KEY).stdout)[0]
        self.assertEqual(summary["matches"], "100")
        self.assertLessEqual(float(summary["ci95_low"]), 0.5)
        self.assertGreaterEqual(float(summary["ci95_high"]), 0.5)
        self.assertEqual(summary["verdict"], "even")
        # The rate is the --per-match rows' own.
        enemy = sum(sum(int(w) for w in row["round_enemy_wins"].split()) for row in rows)
        self.assertAlmostEqual(float(summary["win_rate"]), enemy / 30000, places=5)


class KeyTest(unittest.TestCase):
    RUN = ["--seed", SEED, "-e", "1,3,markov", "-p", "command:" + shlex.quote(PATTERN), "-m", "20"]

    def test_the_same_key_and_seed_give_the_same_output_and_another_key_another(self):
        first = stats(*self.RUN, "--key", KEY, "-f", "csv", "--per-match")
        again = stats(*self.RUN, "--key", KEY, "-f", "csv", "--per-match", "--jobs", "3")
        other = stats(*self.RUN, "--key", "f" * 32, "-f", "csv", "--per-match")
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertEqual(first.stdout, again.stdout)
        self.assertNotEqual(first.stdout, other.stdout)
        self.assertEqual({row["key"] for row in csv_rows(first.stdout)}, {KEY})

    def test_a_random_key_is_stated_and_repeats_the_run(self):
        table = stats(*self.RUN, "-f", "table").stdout.decode()
        lines = table.splitlines()
        at = lines.index(next(line for line in lines if line.startswith("--seed " + SEED + " --key ")))
        words = lines[at].rstrip(".").split()
        key = words[words.index("--key") + 1]
        self.assertRegex(key, "^[0-9a-f]{32}$")
        self.assertNotEqual(key, KEY)
        # Another run picks another key; the one stated plays this one again.
        self.assertNotIn("--key " + key, stats(*self.RUN, "-f", "table").stdout.decode())
        self.assertEqual(stats(*self.RUN, "--key", key, "-f", "table").stdout.decode(), table)

    def test_built_in_pairings_in_a_run_with_programs_keep_janken_generator(self):
        built_in = csv_rows(stats("--seed", SEED, "-e", "1,2", "-p", "random,rock", "-m", "6", "--per-match",
                                  "-f", "csv").stdout)
        mixed = csv_rows(stats("--seed", SEED, "-e", "1,2", "-p", "random", "-p", "command:" + shlex.quote(PATTERN),
                               "-p", "rock", "-m", "6", "--per-match", "-f", "csv", "--key", KEY).stdout)
        self.assertEqual(len(built_in), 24)
        without_program = [row for row in mixed if row["player"] != "pattern"]
        self.assertEqual(without_program, built_in)
        self.assertEqual({row["key"] for row in mixed if row["player"] == "pattern"}, {KEY})

    def test_a_replay_with_the_rows_key_plays_the_rows_match_and_names_the_key(self):
        rows = csv_rows(stats(*self.RUN, "--key", KEY, "-f", "csv", "--per-match").stdout)
        row = next(row for row in rows if row["enemy"] == "markov" and row["match"] == "13")
        replay = ["--replay", row["second"], "-e", "markov", "-p", "command:" + shlex.quote(PATTERN)]
        again = csv_rows(stats(*replay, "--key", row["key"], "-f", "csv").stdout)
        self.assertEqual(" ".join(r["enemy_wins"] for r in again), row["round_enemy_wins"])
        table = stats(*replay, "--key", row["key"], "-f", "table").stdout.decode()
        self.assertTrue(table.startswith("clock second %s, key %s, enemy markov against pattern" % (row["second"], KEY)),
                        table)
        # Another key, another match at the same second.
        other = csv_rows(stats(*replay, "--key", "e" * 32, "-f", "csv").stdout)
        self.assertNotEqual(" ".join(r["enemy_wins"] for r in other), row["round_enemy_wins"])

    def test_a_comparison_with_a_program_states_its_random_key_which_plays_it_again(self):
        run = ["--compare", "meta", "--compare", "command:" + shlex.quote(PATTERN), "-p", "rock,biased,markov",
               "--matches", "30", "--seed", SEED, "-f", "csv"]
        first = csv_rows(stats(*run).stdout)[0]
        self.assertRegex(first["key"], "^[0-9a-f]{32}$")
        # Random for each run, and the one stated plays the run again.
        self.assertNotEqual(csv_rows(stats(*run).stdout)[0]["key"], first["key"])
        again = csv_rows(stats(*run, "--key", first["key"], "--jobs", "3").stdout)[0]
        self.assertEqual(again, first)
        # Built-in strategies alone: no key, as their matches draw none.
        self.assertEqual(csv_rows(stats("--compare", "meta,markov", "-p", "rock,biased", "--matches", "5",
                                        "-f", "csv").stdout)[0]["key"], "")

    def test_a_key_that_is_not_one_is_refused(self):
        for key in ("123", "g" * 32, "0" * 33):
            with self.subTest(key=key):
                result = stats("--key", key)
                self.assertEqual(result.returncode, 2)
                self.assertIn("--key: '%s' is not a key of 32 hexadecimal digits" % key, result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
