"""janken-stats as a user runs it: --replay against janken's own report
lines at a pinned clock, its per-match rows replayed one by one, the
tables' width, the progress line at a terminal, recorded files, the heat
map, and its command-line errors."""

import csv
import errno
import fcntl
import io
import json
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_match  # noqa: E402
from run_seeds import mix  # noqa: E402
from pseudo_terminal import read_until_closed, run_with_stderr_at_terminal  # noqa: E402

JANKEN = os.environ["JANKEN"]
JANKEN_STATS = os.environ["JANKEN_STATS"]
PINNED_CLOCK = os.environ["PINNED_CLOCK"]
SECOND = 1767225600


# A pipe's width is COLUMNS where it is set: the runs here ask for none.
WITHOUT_COLUMNS = {key: value for key, value in os.environ.items() if key != "COLUMNS"}


def stats(*arguments, check=True, env=None):
    result = subprocess.run(
        [JANKEN_STATS, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120,
        env=env if env is not None else WITHOUT_COLUMNS,
    )
    if check:
        assert result.returncode == 0, result.stderr
    return result


def csv_rows(data):
    return list(csv.DictReader(io.StringIO(data.decode("utf-8"))))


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
        arguments = ["--replay", str(SECOND), "-t", "4", "-t", "2"]
        table = stats(*arguments, "-f", "table").stdout
        rows = csv_rows(stats(*arguments, "-f", "csv").stdout)
        document = json.loads(stats(*arguments, "-f", "json").stdout)
        expected = {str(t): reference_match.enemy_wins_per_round(SECOND, t) for t in (4, 2)}
        names = {"4": "shuffled", "2": "counter-favourite"}
        for t, wins in expected.items():
            self.assertEqual([int(r["enemy_wins"]) for r in rows if r["enemy"] == names[t]], wins)
            self.assertEqual([r["enemy_wins"] for r in document if r["enemy"] == names[t]], wins)
        self.assertEqual({r["player"] for r in rows}, {"random"})
        self.assertEqual(table.decode().count("敵が勝利した回数"), 20)


class PerMatchTest(unittest.TestCase):
    MATCHES = 25

    def test_rows_replay_one_by_one_to_the_run_and_to_janken(self):
        arguments = ["--seed", str(2**32 - 10), "--matches", str(self.MATCHES), "-t", "3", "-t", "5"]
        rows = csv_rows(stats(*arguments, "--per-match", "-f", "csv").stdout)
        figures = {r["enemy"]: r for r in csv_rows(stats(*arguments, "-f", "csv").stdout)}
        self.assertEqual(len(rows), 2 * self.MATCHES)
        for row in rows:
            # match i at mix(mix(S) + i), the sum wrapping at 32 bits
            self.assertEqual(int(row["second"]), mix(mix(2**32 - 10) + int(row["match"])))
        self.assertEqual(len({row["second"] for row in rows}), self.MATCHES)
        for name, enemy_type in (("balanced", 3), ("least-two", 5)):
            mine = [r for r in rows if r["enemy"] == name]
            total = 0
            for row in mine[:8]:
                replayed = csv_rows(stats("--replay", row["second"], "-t", str(enemy_type)).stdout)
                self.assertEqual(" ".join(r["enemy_wins"] for r in replayed), row["round_enemy_wins"])
            for row in mine:
                total += sum(int(w) for w in row["round_enemy_wins"].split())
            self.assertEqual(total, int(figures[name]["enemy_wins"]))
        # One match's second, as janken itself plays it under a pinned clock.
        row = rows[3]
        self.assertEqual(
            [int(line.split("：")[1]) for line in janken_report_lines(int(row["second"]), 3)],
            [int(w) for w in row["round_enemy_wins"].split()])

    def test_memory_stays_the_same_whatever_the_number_of_matches(self):
        # A sanitized build keeps what was freed for a while: not here.
        asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "quarantine_size_mb=0",
                                      "thread_local_quarantine_size_kb=0"]))

        def peak_kib(matches):
            bench = subprocess.Popen([JANKEN_STATS, "-e", "1", "-p", "random", "--matches", str(matches), "-s", "3",
                                      "--per-match", "-f", "csv", "--jobs", "1"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     env=dict(os.environ, ASAN_OPTIONS=asan))
            _, status, usage = os.wait4(bench.pid, 0)
            bench.returncode = os.waitstatus_to_exitcode(status)
            self.assertEqual(bench.returncode, 0)
            return usage.ru_maxrss
        # Forty times the matches: every match kept would take some 100 MiB.
        small, large = peak_kib(10000), peak_kib(400000)
        self.assertLess(large - small, 16 * 1024, (small, large))

    def test_json_rows_are_the_csv_rows(self):
        arguments = ["--seed", "9", "--matches", "4", "-e", "markov", "-p", "rotate,biased", "--per-match"]
        rows = csv_rows(stats(*arguments, "-f", "csv").stdout)
        document = json.loads(stats(*arguments, "-f", "json").stdout)
        self.assertEqual(len(document), 8)
        for row, entry in zip(rows, document):
            self.assertEqual(set(row), set(entry))
            self.assertEqual(row["round_enemy_wins"], " ".join(map(str, entry["round_enemy_wins"])))


class FiguresTest(unittest.TestCase):
    MATCHES = 40

    def test_csv_and_json_carry_the_same_fields_and_values(self):
        arguments = ["--seed", str(SECOND), "--matches", str(self.MATCHES), "-t", "3", "-p", "random,rock"]
        rows = csv_rows(stats(*arguments, "-f", "csv").stdout)
        document = json.loads(stats(*arguments, "-f", "json").stdout)
        self.assertEqual(len(rows), 2)
        for row, entry in zip(rows, document):
            self.assertEqual(list(row), list(entry))
            for name, value in row.items():
                if isinstance(entry[name], list):
                    self.assertEqual(value, " ".join(map(str, entry[name])), name)
                elif entry[name] is None:
                    self.assertEqual(value, "", name)
                elif isinstance(entry[name], str):
                    self.assertEqual(value, entry[name], name)
                else:
                    self.assertEqual(float(value), float(entry[name]), name)
        self.assertEqual(rows[0]["enemy_hands_counted"], "decisive attempts")

    def test_counts_equal_the_matches_replayed_by_the_model(self):
        rows = csv_rows(stats("--seed", str(SECOND), "--matches", str(self.MATCHES), "-f", "csv").stdout)
        for row, enemy_type in zip(rows, range(1, 6)):
            with self.subTest(type=enemy_type):
                rounds = [w for i in range(self.MATCHES)
                          for w in reference_match.enemy_wins_per_round(mix(mix(SECOND) + i), enemy_type)]
                self.assertEqual(int(row["games"]), self.MATCHES * 300)
                self.assertEqual(int(row["enemy_wins"]), sum(rounds))
                self.assertEqual([int(k) for k in row["round_wins_histogram"].split()],
                                 [rounds.count(k) for k in range(31)])
                self.assertLess(float(row["ci95_low"]), float(row["win_rate"]))
                self.assertGreater(float(row["ci95_high"]), float(row["win_rate"]))

    def test_an_external_rock_file_equals_the_built_in_rock(self):
        with tempfile.NamedTemporaryFile("w", suffix=",hands.txt", delete=False) as hands:
            hands.write("# always rock\nR\n")
        try:
            arguments = ["--seed", "11", "--matches", "20", "-e", "all", "-f", "csv"]
            builtin = csv_rows(stats(*arguments, "-p", "rock").stdout)
            recorded = csv_rows(stats(*arguments, "-p", "recorded:" + hands.name).stdout)
        finally:
            os.unlink(hands.name)
        self.assertEqual(len(builtin), 19)
        for a, b in zip(builtin, recorded):
            self.assertEqual(b.pop("player"), "recorded:" + hands.name)
            a.pop("player")
            self.assertEqual(a, b)

    def test_default_run_judges_all_five_types_and_states_its_seed(self):
        result = stats("--format", "table")
        text = result.stdout.decode("utf-8")
        self.assertIn("10000 matches", text)
        self.assertRegex(text, r"repeat with --seed \d+ --matches 10000")
        for name in ("random", "counter-favourite", "balanced", "shuffled", "least-two"):
            self.assertIn(name, text)
        self.assertEqual(result.stderr, b"")


def display_width(line):
    # Every character these tables use is one column wide.
    return len(line)


class TableTest(unittest.TestCase):
    def test_tables_fit_80_columns(self):
        for arguments in (["-m", "200"], ["-m", "1", "-t", "3"], ["-e", "all", "-p", "all", "-m", "3"],
                          ["-e", "2,markov", "-p", "rock,rotate", "-m", "5"]):
            with self.subTest(arguments=arguments):
                text = stats("--seed", "4294967295", "-f", "table", *arguments).stdout.decode("utf-8")
                for line in text.splitlines():
                    self.assertLessEqual(display_width(line), 80, line)

    def test_the_cross_table_fits_the_terminal_and_80_columns_elsewhere(self):
        arguments = [JANKEN_STATS, "--seed", "2", "-m", "2", "-e", "1,2", "-p", "all", "--color=never"]
        for columns, cells in ((60, 3), (140, 10), (None, 5)):
            with self.subTest(columns=columns):
                if columns is None:
                    text = stats(*arguments[1:], "-f", "table").stdout.decode()
                else:
                    main, terminal = pty.openpty()
                    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
                    process = subprocess.Popen(arguments, stdout=terminal, stderr=subprocess.DEVNULL,
                                               env=WITHOUT_COLUMNS)
                    # Read as it comes: the terminal holds little, and ends when the program does.
                    os.close(terminal)
                    shown = read_until_closed(main)
                    self.assertEqual(process.wait(timeout=60), 0)
                    text = shown.decode().replace("\r\n", "\n")
                headers = [line.split()[3:] for line in text.splitlines() if line.startswith("enemy \\ player")]
                players = 15
                self.assertEqual([len(h) for h in headers],
                                 [cells] * (players // cells) + ([players % cells] if players % cells else []))
                for line in text.splitlines():
                    self.assertLessEqual(len(line), columns or 80, line)

    def test_the_referee_column_keeps_one_precision(self):
        # At seed 12 the least-two enemy's check comes to 0.90, shown so.
        text = stats("--seed", "12", "-m", "100", "-f", "table").stdout.decode()
        table = next(block for block in text.split("\n\n") if "95% interval" in block)
        rows = [line for line in table.splitlines() if re.match(r"[1-5] \S", line)]
        checks = [row.split()[-1] for row in rows]
        self.assertEqual(len(checks), 5)
        self.assertIn("0.90", checks)
        for check in checks:
            self.assertRegex(check, r"^(\d\.\d\d|0\.00\d\d?|\d\.\de-\d\d|<1e-6)$")

    def test_rows_not_played_get_no_hands_and_no_histogram(self):
        # A program that cannot start: its rows are told "not played" in the
        # table, and nowhere else.
        mixed = stats("-e", "1", "-e", "command:false", "-m", "5", "-s", "1", "-f", "table", check=False)
        self.assertEqual(mixed.returncode, 3)
        text = mixed.stdout.decode()
        self.assertEqual(text.count("not played"), 1, text)
        hands = text.split("\nEnemy hands, % of rock, scissors, paper:\n", 1)[1].split("\n\n", 1)[0]
        self.assertEqual([line.split()[:2] for line in hands.splitlines()], [["1", "random"]])
        histogram = text.split("all on one scale:\n", 1)[1].splitlines()[1:]
        self.assertEqual([line[:19].strip() for line in histogram], ["Binomial(n, 1/2)", "1 random"])
        # With no row played, neither section at all.
        none = stats("-e", "command:false", "-m", "5", "-s", "1", "-f", "table", check=False)
        self.assertEqual(none.returncode, 3)
        text = none.stdout.decode()
        self.assertIn("not played", text)
        self.assertNotIn("Enemy hands", text)
        self.assertNotIn("all on one scale", text)

    def test_one_match_is_singular_and_one_type_named(self):
        text = stats("--seed", "1", "-m", "1", "-t", "3", "-f", "table").stdout.decode("utf-8")
        self.assertIn("1 match of 10 rounds of 30 games for enemy type 3 (balanced)", text)
        # One match shows no spread of its own to read an interval from.
        self.assertRegex(text, r"\n3 balanced +\d+\.\d+% +one match ")
        self.assertIn("decisive games only", text)
        text = stats("--seed", "1", "-m", "2", "-t", "4", "-f", "table").stdout.decode("utf-8")
        self.assertNotIn("decisive games only", text)

    def test_matches_all_alike_read_as_no_spread_in_every_format(self):
        # The counter-favourite enemy beats the fixed rock the same way at
        # any second; the random enemy does not.
        arguments = ["--seed", "7", "-m", "6", "-e", "2,1", "-p", "rock"]
        text = stats(*arguments, "-f", "table").stdout.decode("utf-8")
        self.assertRegex(text, r"\n2 counter-favourite +96\.667% +no spread ")
        rows = csv_rows(stats(*arguments, "-f", "csv").stdout)
        document = json.loads(stats(*arguments, "-f", "json").stdout)
        alike = rows[0]
        self.assertEqual((alike["spread"], alike["verdict"]), ("none", "wins"))
        self.assertEqual(alike["ci95_low"], alike["win_rate"])
        self.assertEqual(alike["ci95_high"], alike["win_rate"])
        self.assertEqual(float(alike["standard_error"]), 0.0)
        self.assertEqual((document[0]["spread"], document[0]["standard_error"]), ("none", 0))
        self.assertEqual(document[0]["ci95_low"], document[0]["ci95_high"])
        self.assertEqual(rows[1]["spread"], "measured")
        self.assertLess(float(rows[1]["ci95_low"]), float(rows[1]["ci95_high"]))

    def test_cross_table_verdicts_and_colour(self):
        arguments = ["--seed", "3", "-m", "20", "-e", "2", "-p", "rock,random,rotate", "-f", "table"]
        plain = stats(*arguments).stdout.decode("utf-8")
        self.assertNotIn("\033[", plain)
        row = next(line for line in plain.splitlines() if line.startswith("2 counter-favourite"))
        # Against the fixed rock and rotate the enemy plays the same match
        # at any second: no spread, marked *.
        self.assertEqual(row.split()[2:], ["96.7+*", row.split()[3], "0.0-*"])
        self.assertIn("\n*: every match at the same rate, no spread", plain)
        coloured = stats(*arguments, "--color=always").stdout.decode("utf-8")
        self.assertIn("\033[32m", coloured)
        self.assertIn("\033[31m", coloured)

    def test_colour_at_a_terminal_unless_it_is_dumb_or_no_color_is_set(self):
        arguments = ["--seed", "3", "-m", "20", "-e", "2", "-p", "rock,random,rotate"]
        base = {k: v for k, v in os.environ.items() if k not in ("NO_COLOR", "TERM")}
        for environment, coloured in (({"TERM": "xterm-256color"}, True), ({}, True), ({"TERM": "dumb"}, False),
                                      ({"TERM": "xterm", "NO_COLOR": "1"}, False)):
            with self.subTest(environment=environment):
                shown = at_terminal(80, *arguments, env={**base, **environment})
                self.assertIn("96.7+*", shown)
                self.assertEqual("\033[32m" in shown, coloured, shown[:300])

    def test_locked_pairings_end_undecided_quickly(self):
        start = time.monotonic()
        rows = csv_rows(stats("--seed", "5", "-m", "20", "-e", "rock", "-p", "rock,copy-last").stdout)
        self.assertLess(time.monotonic() - start, 60)
        self.assertEqual(int(rows[0]["undecided_games"]), 20 * 300)
        self.assertEqual(rows[0]["win_rate"], "")
        self.assertEqual(rows[0]["verdict"], "none")

    def test_heat_map_is_xml_with_a_cell_per_pairing(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "field & co.svg")
            stats("--seed", "3", "-m", "3", "-e", "all", "-p", "rock,markov,random", "-f", "csv", "--svg", path)
            root = ElementTree.parse(path).getroot()
        ns = "{http://www.w3.org/2000/svg}"
        cells = [g for g in root.iter(ns + "g") if g.get("class") == "cell"]
        self.assertEqual(len(cells), 19 * 3)
        self.assertEqual({c.get("data-player") for c in cells}, {"rock", "markov", "random"})
        self.assertEqual(len([r for r in root.iter(ns + "rect") if r.get("class") == "key"]), 11)


RANKED_LINE = re.compile(r"^ *(\d+)(?:-(\d+))?  (.{19}) +(\d+\.\d)%  (\d+\.\d)-(\d+\.\d)%$")


def ranking(text):
    """The ranking's rows: (best, worst, enemy, mean, low, high, the line under)."""
    lines = text.splitlines()
    ranked = []
    for number, line in enumerate(lines):
        match = RANKED_LINE.match(line)
        if match:
            best, worst, enemy, mean, low, high = match.groups()
            ranked.append((int(best), int(worst or best), enemy.strip(), float(mean), float(low), float(high),
                           lines[number + 1].strip()))
    return ranked


def table_cells(text, enemies):
    """The table's cells, by enemy, in the order of the players."""
    cells = {enemy: [] for enemy in enemies}
    for line in text.splitlines():
        for enemy in enemies:
            if line.startswith(enemy.ljust(19)):
                cells[enemy] += line[19:].split()
    return cells


def at_terminal(columns, *arguments, env=None):
    """janken-stats' output on a pseudo-terminal `columns` wide."""
    main, terminal = pty.openpty()
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    process = subprocess.Popen([JANKEN_STATS, *arguments], stdout=terminal, stderr=subprocess.DEVNULL,
                               env=env if env is not None else WITHOUT_COLUMNS)
    os.close(terminal)
    shown = read_until_closed(main)
    assert process.wait(timeout=120) == 0
    return shown.decode().replace("\r\n", "\n")


class WidthTest(unittest.TestCase):
    """The tables' prose is wrapped between words to the terminal's width;
    a pipe gets the width COLUMNS asks for."""

    FIELD = ["--seed", str(SECOND), "-e", "all", "-p", "all", "-m", "20", "--color=never"]
    JUDGE = ["--seed", str(SECOND), "-e", "all", "-p", "meta", "-m", "20", "--color=never"]

    @staticmethod
    def block_sizes(text):
        return [len(line.split()) - 3 for line in text.splitlines() if line.startswith("enemy \\ player")]

    def test_at_60_and_80_columns_every_line_fits_and_breaks_only_between_words(self):
        # One block of cells, and the prose at its widest.
        wide = stats(*self.FIELD, "-f", "table", env=dict(WITHOUT_COLUMNS, COLUMNS="1000")).stdout.decode()
        words = set(wide.split())
        judged = set(stats(*self.JUDGE, "-f", "table").stdout.split())
        for columns in (60, 80):
            with self.subTest(columns=columns):
                text = at_terminal(columns, *self.FIELD)
                # The population's table moves its return and worst case
                # under each row where the width is short of its columns:
                # there the words are those, and figures set in brackets.
                head, _, population = text.partition("\nThe population:")
                wide_head, _, wide_population = wide.partition("\nThe population:")
                self.assertEqual(set(head.split()), set(wide_head.split()))
                for word in population.split():
                    self.assertTrue(word in words or re.fullmatch(r"\(?-?\d+\.\d\)?,?", word), word)
                self.assertEqual(set(re.findall(r"[a-z][a-z-]*", population)),
                                 set(re.findall(r"[a-z][a-z-]*", wide_population)))
                for line in text.splitlines():
                    self.assertLessEqual(len(line), columns, line)
                self.assertIn("Ranked by the field mean", text)
                # The table for one player splits its columns into blocks
                # where they do not fit, each block its enemies again.
                text = at_terminal(columns, *self.JUDGE)
                self.assertEqual(set(text.encode().split()), judged)
                for line in text.splitlines():
                    self.assertLessEqual(len(line), columns, line)
                blocks = text.count("\nenemy ")
                self.assertEqual(blocks, 1 if columns == 80 else 2, text)
                for form in (["--form", "throws:100"], ["--form", "kaggle"]):
                    fixed = at_terminal(columns, *self.JUDGE, *form)
                    for line in fixed.splitlines():
                        self.assertLessEqual(len(line), columns, line)

    def test_a_pipe_is_as_wide_as_columns_asks_and_a_terminal_as_itself(self):
        cases = [
            ("200", [15], 200),
            ("60", [3, 3, 3, 3, 3], 60),
            ("abc", [5, 5, 5], 80),
            ("0", [5, 5, 5], 80),
            ("", [5, 5, 5], 80),
        ]
        for asked, blocks, widest in cases:
            with self.subTest(columns=asked):
                text = stats(*self.FIELD, "-f", "table", env=dict(WITHOUT_COLUMNS, COLUMNS=asked)).stdout.decode()
                self.assertEqual(self.block_sizes(text), blocks)
                self.assertLessEqual(max(len(line) for line in text.splitlines()), widest)
        # A terminal says its own width.
        text = at_terminal(140, *self.FIELD, env=dict(WITHOUT_COLUMNS, COLUMNS="60"))
        self.assertEqual(self.block_sizes(text), [10, 5])


class CrossTableRankingTest(unittest.TestCase):
    ARGUMENTS = ["--seed", str(SECOND), "--enemy", "all", "--player", "all"]

    @classmethod
    def setUpClass(cls):
        cls.text = stats(*cls.ARGUMENTS, "-f", "table").stdout.decode("utf-8")
        cls.rows = csv_rows(stats(*cls.ARGUMENTS, "-f", "csv").stdout)

    def test_every_enemy_is_ranked_by_its_mean_with_undecided_games_as_half(self):
        ranked = ranking(self.text)
        enemies = sorted({row["enemy"] for row in self.rows})
        players = {row["player"] for row in self.rows}
        self.assertEqual(len(ranked), len(enemies))
        for position, (best, worst, enemy, mean, low, high, _) in enumerate(ranked, 1):
            with self.subTest(enemy=enemy):
                mine = [row for row in self.rows if enemy.split()[-1] == row["enemy"]]
                self.assertEqual(len(mine), len(players))
                score = sum(2 * int(r["enemy_wins"]) + int(r["undecided_games"]) for r in mine)
                total = sum(2 * (int(r["games"]) + int(r["undecided_games"])) for r in mine)
                self.assertAlmostEqual(mean, 100 * score / total, delta=0.05)
                self.assertLessEqual(low, mean)
                self.assertLessEqual(mean, high)
                self.assertLessEqual(best, position)
                self.assertLessEqual(position, worst)
        means = [mean for _, _, _, mean, _, _, _ in ranked]
        self.assertEqual(means, sorted(means, reverse=True))
        # Intervals apart by more than their rounding: both ends of the
        # lower one's range lie below the other's; intervals that meet: each
        # range reaches the other's.
        for a in ranked:
            for b in ranked:
                if a[4] > b[5] + 0.1:
                    self.assertLess(a[0], b[0], (a, b))
                    self.assertLess(a[1], b[1], (a, b))
                if a is not b and a[4] < b[5] - 0.1 and b[4] < a[5] - 0.1:
                    self.assertLessEqual(a[0], b[1], (a, b))
                    self.assertLessEqual(b[0], a[1], (a, b))
        # Some enemies share their ranks at 100 matches a pairing.
        self.assertTrue(any(best < worst for best, worst, *_ in ranked))

    def test_the_random_enemy_is_not_shown_exploited(self):
        line = next(under for *_, enemy, _m, _l, _h, under in ranking(self.text) if enemy == "1 random")
        self.assertTrue(line.startswith("none shown to exploit it; lowest: "), line)
        exploited = [under for *_, under in ranking(self.text) if under.startswith("exploited by ")]
        self.assertGreater(len(exploited), 10)
        for under in exploited:
            self.assertRegex(under, r"^exploited by \S+: \d+\.\d- \(\d+\.\d-\d+\.\d\)$")

    def test_marks_are_the_csvs_adjusted_verdicts_over_the_stated_family(self):
        family = sum(1 for row in self.rows if int(row["games"]) > 0)
        self.assertIn("Holm-adjusted over the table's %d cells" % family, " ".join(self.text.split()))
        enemies = list(dict.fromkeys(row["enemy"] for row in self.rows))
        labels = {row["enemy"]: row["enemy"] for row in self.rows}
        for number, name in enumerate(["random", "counter-favourite", "balanced", "shuffled", "least-two"], 1):
            labels[name] = "%d %s" % (number, name)
        cells = table_cells(self.text, [labels[e] for e in enemies])
        marks = {"wins": "+", "loses": "-", "even": "=", "none": ""}
        differs = 0
        for row in self.rows:
            cell = cells[labels[row["enemy"]]].pop(0)
            if row["verdict"] == "none":
                self.assertEqual(cell, "--")
                cells[labels[row["enemy"]]].pop(0)  # its uN
                continue
            self.assertIn(marks[row["verdict"]], cell, row)
            differs += row["verdict"] != row["verdict_unadjusted"]
            if row["verdict"] != "even":
                self.assertEqual(row["verdict"], row["verdict_unadjusted"])
        self.assertGreater(differs, 0)

    def test_unadjusted_marks_on_request(self):
        text = stats(*self.ARGUMENTS, "-f", "table", "--adjust", "none").stdout.decode("utf-8")
        self.assertIn("each cell's alone at 95% (--adjust none)", " ".join(text.split()))
        # The first cell shows the per-cell verdict that the default CSV keeps.
        row = next(line for line in text.splitlines() if line.startswith("1 random"))
        marks = {"wins": "+", "loses": "-", "even": "="}
        first = next(r for r in self.rows if r["enemy"] == "random" and r["player"] == "random")
        self.assertEqual(row.split()[2][-1], marks[first["verdict_unadjusted"]])
        for row in csv_rows(stats(*self.ARGUMENTS, "-f", "csv", "--adjust", "none").stdout):
            self.assertEqual(row["verdict"], row["verdict_unadjusted"])


class ProgressTest(unittest.TestCase):
    def run_at_width(self, columns, interrupt=False):
        main, terminal = pty.openpty()
        fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        process = subprocess.Popen(
            # Two workers: long enough for the line to show, on any machine.
            [JANKEN_STATS, "--seed", "1", "--matches", "1500000", "-t", "1", "-f", "csv", "--jobs", "2"],
            stdout=subprocess.PIPE, stderr=terminal,
        )
        if interrupt:
            shown = b""
            while b"s left" not in shown:
                shown += os.read(main, 65536)
            process.send_signal(signal.SIGINT)
        output, _ = process.communicate(timeout=300)
        os.close(terminal)
        shown = (b"" if not interrupt else shown) + read_until_closed(main)
        return process.returncode, output, shown

    def test_progress_is_one_line_at_any_width_and_erased(self):
        for columns in (40, 58, 120):
            with self.subTest(columns=columns):
                status, output, shown = self.run_at_width(columns)
                self.assertEqual(status, 0)
                self.assertIn(b"s left", shown)
                self.assertNotIn(b"\n", shown)
                for piece in shown.split(b"\r"):
                    self.assertLess(len(piece), columns, piece)
                self.assertTrue(shown.endswith(b"\r"), shown[-80:])
                self.assertEqual(shown.split(b"\r")[-2].strip(), b"")
                self.assertEqual(len(output.decode().splitlines()), 2)

    # A player that plays rock, but waits for a file before its first hand.
    WAITER = """
import os, sys, time
waiting = True
for line in sys.stdin:
    word = line.split()[:1]
    if word == ["janken"]:
        print("janken 1 waiter", flush=True)
    elif word == ["go"]:
        while waiting and not os.path.exists(sys.argv[1]):
            time.sleep(0.02)
        waiting = False
        print("R", flush=True)
    elif word == ["quit"]:
        break
"""

    def test_while_nothing_is_done_the_line_still_shows_and_is_drawn_again(self):
        with tempfile.TemporaryDirectory() as directory:
            program, release = os.path.join(directory, "waiter.py"), os.path.join(directory, "go on")
            with open(program, "w") as file:
                file.write(self.WAITER)
            main, terminal = pty.openpty()
            fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
            process = subprocess.Popen(
                [JANKEN_STATS, "-e", "paper", "-p", "command:%s %s '%s'" % (sys.executable, program, release),
                 "-m", "3", "--jobs", "1", "-s", "1", "-f", "csv", "--go-ms", "60000"],
                stdout=subprocess.PIPE, stderr=terminal)
            os.close(terminal)
            # The first match waits for the file: no block is done, and the
            # line must come all the same, and be drawn again.
            shown, deadline = b"", time.monotonic() + 60
            try:
                while shown.count(b"no estimate yet") < 2 and time.monotonic() < deadline:
                    ready, _, _ = select.select([main], [], [], 0.1)
                    if ready:
                        shown += os.read(main, 65536)
            finally:
                # Released either way, so that the run ends as it should.
                open(release, "w").close()
                output, _ = process.communicate(timeout=60)
                read_until_closed(main)
        self.assertGreaterEqual(shown.count(b"no estimate yet"), 2, shown)
        self.assertEqual(process.returncode, 0)
        self.assertIn(b"  0%  no estimate yet", shown)
        row = csv_rows(output)[0]
        self.assertEqual((row["matches"], row["forfeits"]), ("3", "0"))

    # A player that says on standard error that each match starts, and
    # takes its time over the match's first hand.
    CHATTY = """
import sys, time
for line in sys.stdin:
    word = line.split()[:1]
    if word == ["janken"]:
        print("janken 2 chatty", flush=True)
    elif word == ["match"]:
        sys.stderr.write("starting match %s\\n" % line.split()[1])
        sys.stderr.flush()
        time.sleep(0.3)
    elif word == ["go"]:
        print("R", flush=True)
    elif word == ["quit"]:
        break
"""

    def test_a_program_s_line_on_standard_error_erases_the_progress_line_first(self):
        with tempfile.TemporaryDirectory() as directory:
            program = os.path.join(directory, "chatty.py")
            with open(program, "w") as file:
                file.write(self.CHATTY)
            returncode, _, shown = run_with_stderr_at_terminal(
                [JANKEN_STATS, "-e", "paper", "-p", "command:%s %s" % (sys.executable, program), "-m", "12",
                 "--rounds", "1", "--games", "1", "--jobs", "1", "-s", "1", "-f", "csv"], 80, timeout=120)
        self.assertEqual(returncode, 0)
        self.assertIn(b"%", shown)  # the progress line was drawn
        # Each row as the terminal shows it: every piece after a carriage
        # return written over the row from its first column.
        rows = []
        for line in shown.replace(b"\r\n", b"\n").split(b"\n"):
            row = b""
            for piece in line.split(b"\r"):
                row = piece + row[len(piece):]
            rows.append(row.rstrip())
        chatty = [row for row in rows if b"chatty: starting match" in row]
        self.assertEqual(len(chatty), 12, rows)
        for row in chatty:
            self.assertTrue(row.startswith(b"chatty: starting match "), row)
            self.assertNotIn(b"%", row)

    def test_interrupt_erases_the_line_and_dies_of_the_signal(self):
        status, _, shown = self.run_at_width(80, interrupt=True)
        self.assertEqual(status, -signal.SIGINT)
        self.assertTrue(shown.endswith(b"\r"), shown[-80:])
        self.assertEqual(shown.split(b"\r")[-2].strip(), b"")


class JobsTest(unittest.TestCase):
    # Runs that cross block boundaries (16 matches) unevenly, with a pairing
    # locked in draws among them, so that workers finish out of order.
    RUNS = {
        "judge table": ["--seed", "11", "--matches", "203", "-f", "table"],
        "cross-table": ["--seed", "12", "-e", "all", "-p", "rock,markov,rotate", "--matches", "37",
                        "-f", "table", "--color=always"],
        "csv": ["--seed", "13", "-e", "4,rock", "-p", "all", "--matches", "21", "-f", "csv"],
        "per-match": ["--seed", "14", "-e", "3,rock", "-p", "rock,switch", "--matches", "45",
                      "--per-match", "-f", "json"],
        # Enough matches that a block of kept matches is cut at its largest.
        "many per-match": ["--seed", "15", "-e", "3", "-p", "switch", "--matches", "5000", "--per-match",
                           "-f", "csv"],
        # Every form, a round robin's population among them.
        "throws table": ["--seed", "16", "-e", "all", "-p", "rock,markov,meta", "--matches", "37",
                         "--form", "throws:300", "-f", "table"],
        "kaggle csv": ["--seed", "17", "-e", "all", "-p", "rotate,beat-last", "--matches", "23",
                       "--form", "kaggle", "-f", "csv"],
        "throws per-match": ["--seed", "18", "-e", "2,meta", "-p", "switch", "--matches", "45", "--per-match",
                             "--form", "throws:50", "-f", "json"],
        "round robin": ["--seed", "19", "--round-robin", "all", "--matches", "21", "-f", "table"],
        "population rows": ["--seed", "20", "--round-robin", "rock,paper,markov,meta,switch", "--matches", "33",
                            "--form", "throws:200", "--per-strategy", "-f", "csv"],
        # Ratings over both sides, a population within them.
        "strategy rows": ["--seed", "21", "-e", "all", "-p", "rotate,markov,meta", "--matches", "25",
                          "--per-strategy", "--anchor", "rotate", "-f", "json"],
    }

    def test_output_is_the_same_for_any_number_of_workers(self):
        for name, arguments in self.RUNS.items():
            with self.subTest(name):
                outputs = {jobs: stats(*arguments, "--jobs", str(jobs)).stdout for jobs in (1, 7, 16)}
                self.assertGreater(len(outputs[1]), 100)
                self.assertEqual(outputs[7], outputs[1])
                self.assertEqual(outputs[16], outputs[1])

    def test_per_match_rows_come_in_match_order(self):
        rows = csv_rows(stats(*self.RUNS["per-match"][:-2], "-f", "csv", "--jobs", "7").stdout)
        order = [(r["enemy"], r["player"], int(r["match"])) for r in rows]
        self.assertEqual([m for _, _, m in order], list(range(45)) * 4)


class CommandLineErrorTest(unittest.TestCase):
    ERRORS = {
        "type out of range": (["--type", "6"], "--type"),
        "matches not a number": (["--matches", "many"], "--matches"),
        "matches zero": (["-m", "0"], "--matches"),
        "seed negative": (["--seed=-5"], "--seed"),
        "replay with matches": (["--replay", "1", "--matches", "2"], "--matches"),
        "format unknown": (["--format", "yaml"], "--format"),
        "per-match as a table": (["--per-match", "--format", "table"], "--per-match"),
        "adjustment unknown": (["--adjust", "bonferroni"], "--adjust"),
        "value missing": (["--type"], "--type"),
        "unknown option": (["--fast"], "--fast"),
        "stray argument": (["5"], "'5'"),
        "unknown strategy": (["--player", "clever"], "known: random, rock"),
        "recorded file missing": (["--player", "recorded:/nonexistent/hands"], "recorded:/nonexistent/hands"),
        "form unknown": (["--form", "best-of-three"], "--form"),
        "no throws": (["--form", "throws:0"], "--form"),
        "too many throws": (["--form", "throws:100001"], "--form"),
        "rounds of fixed throws": (["--form", "throws:50", "--rounds", "3"], "--rounds"),
        "games of the kaggle form": (["--games", "3", "--form", "kaggle"], "--games"),
        "draw cap of fixed throws": (["--form", "kaggle", "--draw-cap", "9"], "--draw-cap"),
        "draw cap zero": (["--draw-cap", "0"], "--draw-cap"),
        "draw cap too high": (["--draw-cap", "1001"], "--draw-cap"),
        "round robin of one": (["--round-robin", "rock"], "--round-robin"),
        "round robin and an enemy": (["--round-robin", "rock,paper", "-e", "3"], "--enemy"),
        "round robin of an enemy type": (["--round-robin", "rock,counter-favourite"], "--round-robin"),
        # The random enemy is the random player: one strategy.
        "per-strategy of one strategy": (["--per-strategy", "-e", "1", "-p", "random"], "--per-strategy"),
        "per-strategy of a replay": (["--per-strategy", "--round-robin", "rock,paper", "--replay", "5"],
                                     "--per-strategy"),
        "anchor at no strategy of the run": (["--anchor", "rotate", "--round-robin", "rock,paper"], "--anchor"),
        "anchor empty": (["--anchor=", "--round-robin", "rock,paper"], "--anchor"),
        "anchor of a shard": (["--anchor", "rock", "--round-robin", "rock,paper", "--seed", "1", "--shard", "1/2"],
                              "--anchor"),
        "anchor of matches": (["--anchor", "rock", "--round-robin", "rock,paper", "--per-match"], "--anchor"),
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
        self.assertIn(b"--replay=SECOND", stats("--help").stdout)
        self.assertIn(b"--adjust=HOW", stats("--help").stdout)
        self.assertRegex(stats("--version").stdout.decode(), r"^janken-stats \d+\.\d+\.\d+\n$")

    def test_a_closed_standard_stream_is_no_file_of_the_run(self):
        # As `>&-` and `2>&-` leave them: the picture's file must not take
        # the number, and output lost is reported as lost.
        with tempfile.TemporaryDirectory() as directory:
            picture = os.path.join(directory, "x.svg")
            for closed in (1, 2):
                with self.subTest(closed=closed):
                    result = subprocess.run(
                        [JANKEN_STATS, "-m", "3", "-e", "rock", "-p", "command:sh -c 'exit 3'", "-s", "4",
                         "--svg", picture], stdout=subprocess.PIPE if closed == 2 else None,
                        stderr=subprocess.PIPE if closed == 1 else None,
                        preexec_fn=lambda: os.close(closed), timeout=60)
                    if closed == 1:
                        self.assertEqual(result.returncode, 1)
                        self.assertIn(b"janken-stats: the output could not be written: Bad file descriptor\n",
                                      result.stderr)
                    else:
                        self.assertEqual(result.returncode, 3)
                        self.assertIn(b"enemy,enemy_command,player,", result.stdout)
                    with open(picture, "rb") as svg:
                        text = svg.read()
                    ElementTree.fromstring(text)
                    self.assertNotIn(b"enemy,player", text)
                    self.assertNotIn(b"stopped after", text)

    def test_unwritable_output_is_reported(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([JANKEN_STATS, "--matches", "5"], stdout=full,
                                    stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"could not be written: No space left on device", result.stderr)

    def test_help_version_and_the_heat_map_on_an_unwritable_output_fail_with_the_reason(self):
        # Every program's help and version, and the heat map's file: status 1
        # and one line that says why, as for the figures themselves.
        programs = [os.environ[name] for name in ("JANKEN_STATS", "JANKEN_PLAY", "JANKEN_UTF8")]
        for program in programs:
            for argument in ("--help", "--version"):
                with self.subTest(program=os.path.basename(program), argument=argument):
                    with open("/dev/full", "wb") as full:
                        result = subprocess.run([program, argument], stdout=full, stderr=subprocess.PIPE,
                                                stdin=subprocess.DEVNULL, timeout=60)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(b"could not be written: No space left on device\n", result.stderr)
        for picture, reason in (("/nonexistent/dir/x.svg", b"No such file or directory"),
                                ("/dev/full", b"No space left on device")):
            with self.subTest(svg=picture):
                result = stats("--matches", "5", "-f", "csv", "--svg", picture, check=False)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(reason, result.stderr)

    def test_a_recorded_file_is_read_as_far_as_a_match_can_play(self):
        # 100 rounds of 100 games of at most 1000 attempts: the hands past
        # ten million are never played, and not read.
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "long")
            with open(path, "w") as file:
                file.write("r" * 10_000_000 + "x" + "p" * 20_000_000)
            bench = subprocess.Popen([JANKEN_STATS, "-e", "1", "-p", "recorded:" + path, "-m", "2", "-s", "5",
                                      "-f", "csv"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            output, errors = bench.communicate(timeout=120)
        self.assertEqual(bench.returncode, 0, errors)
        rock = csv_rows(stats("-e", "1", "-p", "rock", "-m", "2", "-s", "5", "-f", "csv").stdout)[0]
        row = csv_rows(output)[0]
        self.assertEqual(row.pop("player"), "recorded:" + path)
        rock.pop("player")
        self.assertEqual(row, rock)

    def test_a_recorded_pipe_that_nothing_writes_to_says_what_it_waits_for(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "hands")
            os.mkfifo(path)
            bench = subprocess.Popen([JANKEN_STATS, "-e", "1", "-p", "recorded:" + path, "-m", "2", "-s", "5",
                                      "-f", "csv"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                notice = bench.stderr.readline().decode()
                with open(path, "w") as writer:
                    writer.write("rrr\n")
                output, errors = bench.communicate(timeout=60)
            finally:
                if bench.poll() is None:
                    bench.kill()
                    bench.wait()
        self.assertEqual(notice, "recorded:%s: waiting for it to open: a pipe opens once something writes to it\n"
                         % path)
        self.assertEqual(bench.returncode, 0, errors)
        self.assertEqual(csv_rows(output)[0]["matches"], "2")

    def test_bad_recorded_files_name_the_file_line_and_column(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = {"empty": ("# nothing\n\n", "no hand in it"),
                     "bad": ("rsp\n# fine\nrs?\n", "line 3, column 3: '?' is not a hand")}
            for name, (text, message) in cases.items():
                with self.subTest(name):
                    path = os.path.join(folder, name)
                    with open(path, "w") as file:
                        file.write(text)
                    result = stats("-p", "recorded:" + path, check=False)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stderr.decode().count("\n"), 1)
                    self.assertIn("recorded:" + path + ": " + message, result.stderr.decode())
            # A folder opens as a file does, and fails at its first read.
            result = stats("-p", "recorded:" + folder, check=False)
            self.assertEqual(result.returncode, 2)
            self.assertIn("recorded:" + folder + ": cannot read: " + os.strerror(errno.EISDIR), result.stderr.decode())


if __name__ == "__main__":
    unittest.main(verbosity=2)
