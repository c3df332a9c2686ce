"""janken-stats as a user runs it: --replay against janken's own report
lines at a pinned clock, its figures against the same matches replayed one
by one, and its command-line errors."""

import json
import os
import pty
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_match  # noqa: E402

JANKEN = os.environ["JANKEN"]
JANKEN_STATS = os.environ["JANKEN_STATS"]
PINNED_CLOCK = os.environ["PINNED_CLOCK"]
SECOND = 1767225600


def stats(*arguments, check=True):
    result = subprocess.run(
        [JANKEN_STATS, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120
    )
    if check:
        assert result.returncode == 0, result.stderr
    return result


def janken_report_lines(second, enemy_type):
    """The report lines of janken run at a pinned clock second, in UTF-8."""
    env = dict(os.environ, LD_PRELOAD=PINNED_CLOCK, JANKEN_PINNED_SECOND=str(second))
    output = subprocess.run(
        [JANKEN], input=b"%d\n" % enemy_type, stdout=subprocess.PIPE, env=env,
        start_new_session=True, timeout=30,
    ).stdout.decode("shift_jis")
    return [line for line in output.split("\n") if line.startswith("敵が勝利した回数")]


class ReplayTest(unittest.TestCase):
    def test_replay_prints_the_report_lines_janken_prints(self):
        for second in (0, 1, SECOND, SECOND + 86399, 2**32 - 1):
            replay = stats("--replay", str(second), "--format", "table").stdout.decode("utf-8")
            blocks = replay.split("\n\n")
            self.assertEqual(len(blocks), 5)
            for enemy_type, block in zip(range(1, 6), blocks):
                with self.subTest(second=second, type=enemy_type):
                    lines = block.rstrip("\n").split("\n")
                    self.assertIn("enemy type %d" % enemy_type, lines[0])
                    self.assertEqual(lines[1:], janken_report_lines(second, enemy_type))

    def test_replay_formats_agree(self):
        table = stats("--replay", str(SECOND), "-t", "4", "-t", "2", "-f", "table").stdout
        csv = stats("--replay", str(SECOND), "-t", "4", "-t", "2", "-f", "csv").stdout
        document = json.loads(stats("--replay", str(SECOND), "-t", "4", "-t", "2", "-f", "json").stdout)
        expected = {t: reference_match.enemy_wins_per_round(SECOND, t) for t in (4, 2)}
        self.assertEqual(document["second"], SECOND)
        self.assertEqual({t["type"]: t["enemyWins"] for t in document["types"]}, expected)
        rows = csv.decode().splitlines()
        self.assertEqual(rows[0], "type,round,enemy_wins")
        self.assertEqual(
            rows[1:],
            ["%d,%d,%d" % (t, r + 1, w) for t in (4, 2) for r, w in enumerate(expected[t])],
        )
        self.assertEqual(table.decode().count("敵が勝利した回数"), 20)


class FiguresTest(unittest.TestCase):
    MATCHES = 40

    def test_counts_equal_the_matches_replayed_one_by_one(self):
        arguments = ["--seed", str(SECOND), "--matches", str(self.MATCHES), "--format", "json"]
        first = stats(*arguments).stdout
        self.assertEqual(stats(*arguments).stdout, first)
        document = json.loads(first)
        self.assertEqual(document["firstSecond"], SECOND)
        for entry in document["types"]:
            with self.subTest(type=entry["type"]):
                rounds = [
                    wins
                    for i in range(self.MATCHES)
                    for wins in reference_match.enemy_wins_per_round(SECOND + i, entry["type"])
                ]
                self.assertEqual(entry["matches"], self.MATCHES)
                self.assertEqual(entry["games"], self.MATCHES * 300)
                self.assertEqual(entry["enemyWins"], sum(rounds))
                self.assertEqual(entry["roundWins"]["histogram"], [rounds.count(k) for k in range(31)])
                self.assertAlmostEqual(entry["winRate"], sum(rounds) / (self.MATCHES * 300))
                low, high = entry["wilson95"]
                self.assertLess(low, entry["winRate"])
                self.assertGreater(high, entry["winRate"])

    def test_csv_has_a_row_for_each_type_asked(self):
        rows = stats("--seed", "7", "--matches", "3", "-t", "5", "-t", "1").stdout.decode().splitlines()
        self.assertTrue(rows[0].startswith("type,name,first_second,matches,games,"))
        self.assertEqual([row.split(",")[:5] for row in rows[1:]],
                         [["5", "least-two", "7", "3", "900"], ["1", "random", "7", "3", "900"]])

    def test_seconds_past_32_bits_wrap_as_janken_does(self):
        document = json.loads(stats("--seed", str(2**32 - 1), "--matches", "2", "-t", "1",
                                    "-f", "json").stdout)
        rounds = reference_match.enemy_wins_per_round(2**32 - 1, 1) + reference_match.enemy_wins_per_round(0, 1)
        self.assertEqual(document["types"][0]["enemyWins"], sum(rounds))

    def test_default_run_judges_all_five_types_and_states_its_seed(self):
        result = stats("--format", "table")
        text = result.stdout.decode("utf-8")
        self.assertIn("10000 matches", text)
        self.assertRegex(text, r"repeat with --seed \d+ --matches 10000")
        for name in ("random", "counter-favourite", "balanced", "shuffled", "least-two"):
            self.assertIn(name, text)
        self.assertEqual(result.stderr, b"")


class ProgressTest(unittest.TestCase):
    def test_long_run_shows_progress_on_a_terminal_and_clears_it(self):
        # Some three seconds of work: well past the second before a bar shows.
        main, terminal = pty.openpty()
        process = subprocess.Popen(
            [JANKEN_STATS, "--seed", "1", "--matches", "600000", "-t", "1", "-f", "csv"],
            stdout=subprocess.PIPE, stderr=terminal,
        )
        output, _ = process.communicate(timeout=300)
        os.close(terminal)
        shown = b""
        while True:
            try:
                chunk = os.read(main, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        os.close(main)
        self.assertEqual(process.returncode, 0)
        self.assertIn(b"% ", shown)
        self.assertIn(b"s left", shown)
        self.assertTrue(shown.endswith(b"\r"), shown[-80:])
        self.assertEqual(len(output.decode().splitlines()), 2)


class CommandLineErrorTest(unittest.TestCase):
    ERRORS = {
        "type out of range": (["--type", "6"], "--type"),
        "matches not a number": (["--matches", "many"], "--matches"),
        "matches zero": (["-m", "0"], "--matches"),
        "seed negative": (["--seed=-5"], "--seed"),
        "replay with matches": (["--replay", "1", "--matches", "2"], "--matches"),
        "format unknown": (["--format", "yaml"], "--format"),
        "value missing": (["--type"], "--type"),
        "unknown option": (["--fast"], "--fast"),
        "stray argument": (["5"], "'5'"),
    }

    def test_each_error_is_one_line_naming_the_option_with_status_2(self):
        for name, (arguments, named) in self.ERRORS.items():
            with self.subTest(name):
                result = stats(*arguments, check=False)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                message = result.stderr.decode()
                self.assertEqual(message.count("\n"), 1, message)
                self.assertTrue(message.startswith("janken-stats: "), message)
                self.assertIn(named, message)

    def test_help_and_version(self):
        self.assertIn(b"--replay=S", stats("--help").stdout)
        self.assertRegex(stats("--version").stdout.decode(), r"^janken-stats \d+\.\d+\.\d+\n$")

    def test_unwritable_output_is_reported(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([JANKEN_STATS, "--matches", "5"], stdout=full,
                                    stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"could not be written", result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
