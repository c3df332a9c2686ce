"""Strategy programs in janken-stats: misbehaving programs forfeit with the
right reason and leave no process behind, a program that plays rock is the
built-in rock cell for cell, interrupted runs end every program, replays
repeat, and the example programs play a tournament."""

import csv
import io
import json
import os
import re
import resource
import shlex
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from processes import assert_none_left, processes_with  # noqa: E402

JANKEN_STATS = os.environ["JANKEN_STATS"]
HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "programs")
EXAMPLES = os.path.join(HERE, "..", "..", "examples", "strategies")
PYTHON = shlex.quote(sys.executable)
PATTERN = os.environ.get("PATTERN_EXAMPLE")


def stats(*arguments, timeout=120):
    return subprocess.run(
        [JANKEN_STATS, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout
    )


def csv_rows(data):
    return list(csv.DictReader(io.StringIO(data.decode("utf-8"))))


def misbehaving(mode, marker, once_file="-", python=None):
    script = shlex.quote(os.path.join(PROGRAMS, "misbehaving.py"))
    return "command:%s %s %s %s %s" % (python or PYTHON, script, mode, shlex.quote(once_file), marker)


# The handshake's is the longest: an interpreter that starts on a loaded
# machine can take more than half a second before its first line.
LIMITS = ["--go-ms", "500", "--handshake-ms", "2000", "--quit-ms", "500"]
# A run's key, for runs with programs whose outputs are compared.
KEY = "0123456789abcdef0123456789abcdef"
# The field's strategies that draw nothing at random against a program of
# fixed play: a program's cells against them are the built-in's exactly.
# Against the others, a match with a program draws from the run's key, not
# from janken's generator: another sample of the same pairing.
UNDRAWN = {"-e": "2,paper,scissors,rotate,beat-frequent", "-p": "paper,scissors,rotate,beat-frequent"}
DRAWN = {"-e": "1,3,4,5,biased,beat-last,switch,markov", "-p": "random,biased,beat-last,switch,markov"}


def without(row, names):
    return {k: v for k, v in row.items() if k not in names}


def assert_same_pairing(case, ours, theirs):
    """Two rows of one pairing, each a sample of its own: win rates within
    four standard errors of their difference."""
    rate, other = float(ours["win_rate"]), float(theirs["win_rate"])
    spread = (float(ours["standard_error"]) ** 2 + float(theirs["standard_error"]) ** 2) ** 0.5
    case.assertLessEqual(abs(rate - other), 4 * spread + 1e-9, (ours, theirs))


class MisbehaviourTest(unittest.TestCase):
    # The mode of tests/end_to_end/programs/misbehaving.py, the reason the
    # bench must give, and the attempt it gives it at (the fifth go, or the
    # handshake before the first).
    CASES = [
        ("wrong-word", "answered 'rock' to go, not R, S or P", 5),
        ("two-answers", "wrote 'P' when nothing was asked of it", 5),
        ("no-answer", "gave no answer within 500 ms of go", 5),
        ("huge-line", "wrote a line longer than 1 KiB", 5),
        ("binary", "answered '\\x00\\xFF\\x1B[2J' to go, not R, S or P", 5),
        ("exit", "exited with status 4", 5),
        ("crash", "was killed by SIGSEGV", 5),
        ("close-stdout", "closed its output", 5),
        ("child-holds-pipe", "exited with status 0", 5),
        ("bad-handshake", "answered 'hello there' to the handshake, not 'janken VERSION NAME'", 1),
        ("echo", "echoed the handshake back, as a program that only copies its input does", 1),
        ("wrong-version", "speaks protocol version '3', not 1 or 2", 1),
        ("spaced-name", "gave a name with a space in its handshake, 'my bot': a name has no spaces", 1),
        ("slow-handshake", "gave no answer within 2 s of the handshake (does it flush its output after each line?)", 1),
    ]

    def test_each_misbehaviour_forfeits_with_its_reason_and_stops_the_pairing(self):
        self.assert_each_misbehaviour_forfeits_with_its_reason()

    def assert_each_misbehaviour_forfeits_with_its_reason(self, extra=(), python=None):
        """Each case of CASES, with `extra` options (--sandbox) and the
        programs run by `python`."""
        for mode, reason, attempt in self.CASES:
            with self.subTest(mode=mode):
                marker = "marker-" + uuid.uuid4().hex
                program = misbehaving(mode, marker, python=python)
                result = stats("-e", "scissors,paper", "-p", program, "-m", "6", "-s", "9", "--jobs", "1",
                               "-f", "csv", *LIMITS, *extra)
                self.assertEqual(result.returncode, 3, result.stderr)
                rows = csv_rows(result.stdout)
                self.assertEqual([row["enemy"] for row in rows], ["scissors", "paper"])
                for row in rows:
                    # Every match misbehaves, so the third ends the pairing,
                    # and the other pairing is still played.
                    self.assertEqual((row["matches"], row["forfeits"], row["stopped"]), ("0", "3", "yes"))
                    if attempt == 1:
                        # No match had begun.
                        self.assertIn(" failed to start for match 2 (clock second ", row["last_forfeit"])
                        self.assertTrue(row["last_forfeit"].endswith("): " + reason), row["last_forfeit"])
                    else:
                        self.assertIn("forfeited match 2 (clock second ", row["last_forfeit"])
                        self.assertTrue(row["last_forfeit"].endswith(") at attempt %d: %s" % (attempt, reason)),
                                        row["last_forfeit"])
                stops = [line for line in result.stderr.decode().splitlines()
                         if line.startswith("janken-stats: ")]
                if attempt == 1:
                    # Three starts for the whole run, and one line.
                    self.assertEqual(len(stops), 1, result.stderr)
                    self.assertIn(" did not start in 3 tries and was given up for the run: " + reason, stops[0])
                else:
                    self.assertEqual(len(stops), 2, result.stderr)
                    for stop in stops:
                        self.assertIn("stopped after 3 forfeits in a row", stop)
                        self.assertTrue(stop.endswith(reason), stop)
                assert_none_left(self, marker)

    def test_the_match_line_and_the_whole_match_have_limits_of_their_own(self):
        # The mode, the limits beside LIMITS, and the reason, or None when
        # the match is played.
        cases = [
            ("slow-match", [], None),
            ("slow-match", ["--match-ms", "100"],
             "at attempt 1: gave no answer within 100 ms and 500 ms of the match line and its first go"),
            ("slow-goes", ["--budget-ms", "1000"], "used up its 1 s for the goes of the match"),
        ]
        for mode, limits, reason in cases:
            with self.subTest(mode=mode, limits=limits):
                result = stats("-e", "scissors", "-p", misbehaving(mode, "none"), "-m", "1", "-s", "9", "-f", "csv",
                               *LIMITS, *limits)
                row = csv_rows(result.stdout)[0]
                if reason is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual((row["matches"], row["forfeits"]), ("1", "0"))
                else:
                    self.assertEqual(result.returncode, 3, result.stderr)
                    self.assertEqual(row["forfeits"], "1")
                    self.assertTrue(row["last_forfeit"].endswith(reason), row["last_forfeit"])

    def test_a_fresh_program_after_a_forfeit_plays_the_rest(self):
        marker = "marker-" + uuid.uuid4().hex
        with tempfile.TemporaryDirectory() as directory:
            once = os.path.join(directory, "done")
            program = misbehaving("wrong-word", marker, once)
            result = stats("-e", "scissors", "-p", program, "-m", "8", "-s", "9", "--jobs", "1", "-f", "csv",
                           "--per-match", *LIMITS)
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = csv_rows(result.stdout)
        self.assertEqual([row["match"] for row in rows], [str(i) for i in range(8)])
        self.assertIn("at attempt 5: answered 'rock' to go", rows[0]["forfeit"])
        self.assertEqual(rows[0]["round_enemy_wins"], "")
        for row in rows[1:]:
            self.assertEqual(row["forfeit"], "")
            # Scissors loses every game to the program's rock.
            self.assertEqual(row["round_player_wins"], " ".join(["30"] * 10))
        assert_none_left(self, marker)

    def test_an_answer_nobody_asked_for_forfeits_the_same_matches_for_any_jobs(self):
        # A third of the matches, by their seed, get a second answer.
        program = misbehaving("two-answers", "none", "seed:3")
        outputs = {}
        for jobs in ("1", "4", "15"):
            # Fifteen copies starting at once on a loaded or sanitized
            # build can take longer than LIMITS allow for a handshake.
            result = stats("-e", "scissors,paper", "-p", program, "-m", "40", "-s", "21", "--jobs", jobs, "-f", "csv",
                           "--per-match", "--key", KEY, *LIMITS, "--handshake-ms", "5000")
            self.assertIn(result.returncode, (0, 3), result.stderr)
            outputs[jobs] = result.stdout
        self.assertEqual(outputs["4"], outputs["1"])
        self.assertEqual(outputs["15"], outputs["1"])
        rows = csv_rows(outputs["1"])
        forfeits = [row["forfeit"] for row in rows if row["forfeit"]]
        self.assertGreater(len(forfeits), 3)
        self.assertGreater(len(rows) - len(forfeits), 3)
        for forfeit in forfeits:
            self.assertTrue(forfeit.endswith(" at attempt 5: wrote 'P' when nothing was asked of it"), forfeit)
        for row in rows:
            if not row["forfeit"]:
                # Rock to the end: the P was never taken for a hand.
                won = "round_player_wins" if row["enemy"] == "scissors" else "round_enemy_wins"
                self.assertEqual(row[won], " ".join(["30"] * 10), row)

    def test_a_pairing_with_every_match_forfeited_fails_the_run_without_three_in_a_row(self):
        program = misbehaving("exit", "none")
        result = stats("-e", "scissors", "-p", program, "-m", "2", "-s", "9", "-f", "csv", *LIMITS)
        self.assertEqual(result.returncode, 3, result.stderr)
        row = csv_rows(result.stdout)[0]
        self.assertEqual((row["matches"], row["forfeits"], row["stopped"], row["verdict"]),
                         ("0", "2", "no", "not played"))
        self.assertEqual((row["win_rate"], row["round_wins_mean"], row["enemy_rock_share"]), ("", "", ""))
        self.assertRegex(result.stderr.decode(), r"^janken-stats: scissors against misbehaving-exit: no match was "
                                                 r"played, every one forfeited; the last: .* exited with status 4\n$")
        table = stats("-e", "scissors", "-p", program, "-m", "2", "-s", "9", "-f", "table", *LIMITS)
        self.assertEqual(table.returncode, 3)
        self.assertRegex(table.stdout.decode(), r"\nscissors +not played\n")

    def test_the_table_lists_the_forfeits_and_counts_them_in_no_figure(self):
        with tempfile.TemporaryDirectory() as directory:
            once = os.path.join(directory, "done")
            program = misbehaving("exit", "none", once)
            result = stats("-e", "scissors", "-p", program, "-m", "5", "-s", "9", "--jobs", "2", "-f", "table",
                           *LIMITS)
        self.assertEqual(result.returncode, 0, result.stderr)
        text = result.stdout.decode()
        self.assertIn("5 matches of 10 rounds of 30 games for the enemy scissors,\n"
                      "against the player misbehaving-exit.", text)
        # A forfeit's line goes on, indented, when it is wider than the table.
        unwrapped = text.replace("\n    ", " ")
        self.assertIn("\nMatches forfeited by a strategy program, in no figure above:\n"
                      "  scissors against misbehaving-exit: 1; the last: misbehaving-exit forfeited match ", unwrapped)
        self.assertIn(" at attempt 5: exited with status 4\n", unwrapped)
        # Four matches of ten rounds of thirty games, all the program's.
        self.assertRegex(text, r"\nscissors +0\.000% ")

    def test_a_flood_on_standard_error_is_passed_on_line_by_line_and_costs_nothing(self):
        program = misbehaving("stderr-flood", "none")
        # Some 10 KB a go: short enough a run that all of it fits what the
        # relay keeps for a reader that falls behind (1 MiB), so that a
        # loaded machine's slow reader cannot make it drop a line.
        result = stats("-e", "scissors", "-p", program, "-m", "2", "--rounds", "1", "--games", "20", "-s", "9",
                       "--jobs", "1", "-f", "csv", *LIMITS)
        self.assertEqual(result.returncode, 0, result.stderr[-2000:])
        row = csv_rows(result.stdout)[0]
        self.assertEqual((row["matches"], row["forfeits"]), ("2", "0"))
        lines = result.stderr.decode().splitlines()
        prefix = "misbehaving-stderr-flood: "
        self.assertEqual([line for line in lines if not line.startswith(prefix)], [])
        attempts = int(row["attempts"])
        self.assertEqual(sum(1 for line in lines if line.startswith(prefix + "line ")), 200 * attempts)
        # A 3000-character line comes in pieces of at most 1 KiB.
        self.assertTrue(all(len(line) <= len(prefix) + 1024 for line in lines))
        self.assertEqual(sum(1 for line in lines if line.startswith(prefix + "flood ")), attempts)

    def test_daemons_that_programs_leave_end_with_the_run(self):
        marker = "marker-" + uuid.uuid4().hex
        result = stats("-e", "scissors", "-p", misbehaving("daemon", marker), "-m", "3", "-s", "9", "--jobs", "1",
                       "-f", "csv", *LIMITS)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(csv_rows(result.stdout)[0]["matches"], "3")
        assert_none_left(self, marker)

    def test_a_standard_error_nobody_reads_holds_up_no_game(self):
        bench = subprocess.Popen(
            [JANKEN_STATS, "-e", "scissors", "-p", misbehaving("stderr-flood", "none"), "-m", "2", "-s", "9",
             "--jobs", "1", "-f", "csv", *LIMITS], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        watchdog = threading.Timer(120, bench.kill)
        watchdog.start()
        try:
            # The figures come while standard error is still unread.
            output = bench.stdout.readline() + bench.stdout.readline()
            errors = bench.stderr.read().decode()
            bench.wait()
        finally:
            watchdog.cancel()
            bench.stdout.close()
            bench.stderr.close()
        self.assertEqual(bench.returncode, 0, errors[-2000:])
        row = csv_rows(output)[0]
        self.assertEqual((row["matches"], row["forfeits"]), ("2", "0"))
        lines = errors.splitlines()
        notice = re.fullmatch(r"janken-stats: (\d+) lines that strategy programs wrote to standard error were "
                              r"dropped: standard error was not taking them", lines[-1])
        self.assertIsNotNone(notice, lines[-1])
        relayed = sum(1 for line in lines if line.startswith("misbehaving-stderr-flood: "))
        # Each go: 200 short lines and one of some 3000 characters, in 3 pieces.
        self.assertEqual(relayed + int(notice.group(1)), 203 * int(row["attempts"]))
        self.assertGreater(int(notice.group(1)), 0)

    def test_a_standard_error_that_is_never_read_does_not_hold_up_the_end(self):
        bench = subprocess.Popen(
            [JANKEN_STATS, "-e", "scissors", "-p", misbehaving("stderr-flood", "none"), "-m", "2", "-s", "9",
             "--jobs", "1", "-f", "csv", *LIMITS], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            output = bench.stdout.read()
            # Its own last line, that lines were dropped, has nowhere to go
            # either: it is given up a few seconds on, and the bench exits.
            status = bench.wait(timeout=60)
        finally:
            if bench.poll() is None:
                bench.kill()
                bench.wait()
            bench.stdout.close()
            bench.stderr.close()
        self.assertEqual(status, 0)
        row = csv_rows(output)[0]
        self.assertEqual((row["matches"], row["forfeits"]), ("2", "0"))

    def test_a_run_of_few_matches_of_a_slow_program_keeps_every_worker_busy(self):
        # 24 matches of a second each: each of 8 workers takes some, and
        # keeps its copy of the program to the end, where all 8 are seen.
        marker = "marker-" + uuid.uuid4().hex
        bench = subprocess.Popen([JANKEN_STATS, "-e", "scissors", "-p", misbehaving("slow-match", marker), "-m", "24",
                                  "-s", "9", "--jobs", "8", "-f", "csv", "--rounds", "1", "--games", "1", *LIMITS],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        most = 0
        while bench.poll() is None:
            most = max(most, len(processes_with(marker)))
            time.sleep(0.05)
        output, errors = bench.communicate()
        self.assertEqual(bench.returncode, 0, errors)
        self.assertEqual(csv_rows(output)[0]["matches"], "24")
        self.assertEqual(most, 8)
        assert_none_left(self, marker)

    def test_a_program_that_stays_after_quit_is_killed_and_named(self):
        marker = "marker-" + uuid.uuid4().hex
        result = stats("-e", "scissors", "-p", misbehaving("no-exit-after-quit", marker), "-m", "2", "-s", "9",
                       "--jobs", "1", "-f", "csv", *LIMITS)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.decode(),
                         "janken-stats: misbehaving-no-exit-after-quit did not exit within 500 ms of quit, "
                         "and was killed\n")
        assert_none_left(self, marker)

    def test_a_program_that_cannot_be_run_is_tried_three_times_for_the_run_and_told_once(self):
        marker = "1000.%d" % uuid.uuid4().int
        # A shell that says so and exits, and, beside it, a program that plays.
        result = stats("-e", "all", "-p", "command:/nonexistent/strategy " + marker, "-p", "rock", "-m", "40", "-s",
                       "9", "--jobs", "15", "-f", "csv")
        self.assertEqual(result.returncode, 3)
        rows = csv_rows(result.stdout)
        self.assertEqual(len(rows), 2 * 19)  # every enemy against the two players
        for row in rows:
            if row["player"] == "rock":
                self.assertEqual(row["matches"], "40")
                continue
            self.assertEqual((row["matches"], row["stopped"]), ("0", "yes"), row)
            self.assertRegex(row["last_forfeit"], r" failed to start for match \d+ \(clock second \d+\): "
                                                  r"exited with status 127$")
        # The shell's own word, relayed with the command's name in front,
        # once for the three tries, and one line of the bench's; then the
        # one that tells of the built-in pairings locked in draws.
        lines = result.stderr.decode().splitlines()
        self.assertEqual(len(lines), 4, lines)
        self.assertIn(" locked in draws", lines[3])
        self.assertRegex(lines[0], r"^/nonexistent/strategy %s: .*not found$" % marker)
        self.assertEqual(lines[1], "/nonexistent/strategy %s: (the same line 2 more times)" % marker)
        self.assertEqual(lines[2], "janken-stats: command:/nonexistent/strategy %s did not start in 3 tries and was "
                                   "given up for the run: exited with status 127" % marker)


class RockProgramTest(unittest.TestCase):
    # Everything that does not meet rock with rock for ever (rock itself,
    # copy-last), which would only draw, undecided.
    def test_a_program_that_always_plays_rock_is_the_built_in_rock_cell_for_cell(self):
        program = "command:sh " + shlex.quote(os.path.join(PROGRAMS, "always_rock.sh"))
        names = {"enemy", "enemy_command", "player", "player_command", "key"}
        for side, other in (("-p", "-e"), ("-e", "-p")):
            for opponents, exact in ((UNDRAWN[other], True), (DRAWN[other], False)):
                with self.subTest(side=side, exact=exact):
                    run = [other, opponents, "-m", "12", "-s", "77", "--jobs", "4", "-f", "csv"]
                    external = stats(side, program, *run, "--key", KEY)
                    built_in = stats(side, "rock", *run)
                    self.assertEqual(external.returncode, 0, external.stderr)
                    self.assertEqual(built_in.returncode, 0, built_in.stderr)
                    external_rows = csv_rows(external.stdout)
                    built_in_rows = csv_rows(built_in.stdout)
                    self.assertEqual(len(external_rows), len(opponents.split(",")))
                    self.assertEqual(len(external_rows), len(built_in_rows))
                    for ours, theirs in zip(external_rows, built_in_rows):
                        self.assertEqual(ours["forfeits"], "0")
                        self.assertEqual(ours["key"], KEY)
                        if exact:
                            self.assertEqual(without(ours, names), without(theirs, names))
                        else:
                            assert_same_pairing(self, ours, theirs)


class VersionTest(unittest.TestCase):
    """What a program of either version is told of each form: version 1
    hears a fixed-throw match as one round of its throws, version 2 the
    form itself and no rounds."""

    # The form's options, then for versions 1 and 2 the match line after
    # the seed, the rounds announced, and the goes of the match.
    CASES = [
        (["--rounds", "2", "--games", "3"], "2 3", "decisive 2 3 1000", ["round 1", "round 2"]),
        (["--rounds", "2", "--games", "3", "--draw-cap", "7"], "2 3", "decisive 2 3 7", ["round 1", "round 2"]),
        (["--form", "throws:5"], "1 5", "throws 5", []),
        (["--form", "kaggle"], "1 1000", "kaggle 1000 20", []),
    ]

    def test_each_version_is_told_the_form_in_its_own_words(self):
        for form, v1_match, v2_match, v2_rounds in self.CASES:
            for version in ("1", "2"):
                with self.subTest(form=form, version=version), tempfile.TemporaryDirectory() as directory:
                    log = os.path.join(directory, "lines")
                    program = "command:%s %s %s %s" % (PYTHON, shlex.quote(os.path.join(PROGRAMS, "transcript.py")),
                                                       version, shlex.quote(log))
                    result = stats("--replay", "1767225600", "-e", "scissors", "-p", program, *form, "-f", "csv")
                    self.assertEqual(result.returncode, 0, result.stderr)
                    with open(log, encoding="ascii") as text:
                        lines = text.read().splitlines()
                    self.assertEqual(lines[0], "janken 1 2")
                    words = lines[1].split()
                    self.assertEqual(words[0], "match")
                    self.assertEqual(" ".join(words[2:]), v1_match if version == "1" else v2_match)
                    rounds = [line for line in lines if line.startswith("round")]
                    self.assertEqual(rounds, ["round 1"] if version == "1" and not v2_rounds else v2_rounds)
                    goes = lines.count("go")
                    # Rock against scissors wins every throw: a game an attempt.
                    expected = 6 if not form[0] == "--form" else int(v2_match.split()[1])
                    self.assertEqual(goes, expected)
                    self.assertEqual(lines[-1], "quit")


class FixedThrowProgramTest(unittest.TestCase):
    def test_a_rock_program_of_either_version_is_the_built_in_rock_in_every_form(self):
        with tempfile.TemporaryDirectory() as directory:
            for version in ("1", "2"):
                program = "command:%s %s %s %s" % (PYTHON, shlex.quote(os.path.join(PROGRAMS, "transcript.py")),
                                                   version, shlex.quote(os.path.join(directory, "lines")))
                for form in ("throws:40", "kaggle"):
                    with self.subTest(version=version, form=form):
                        run = ["-e", UNDRAWN["-e"] + ",rock", "-m", "6", "-s", "31", "--form", form, "-f", "csv"]
                        external = csv_rows(stats("-p", program, *run).stdout)
                        built_in = csv_rows(stats("-p", "rock", *run).stdout)
                        names = {"player", "player_command", "key"}
                        self.assertEqual([without(row, names) for row in external],
                                         [without(row, names) for row in built_in])

    def test_a_program_that_would_lock_in_draws_plays_its_throws_in_a_fixed_throw_form(self):
        program = "command:%s %s" % (PYTHON, shlex.quote(os.path.join(PROGRAMS, "beat_last.py")))
        # In janken's form it locks against beat-last once they draw, each
        # game then its draw cap: beat-last's first hand is drawn at random,
        # the program's is rock, so that about one match in three locks,
        # and some of 30 do.
        locked = stats("-e", "beat-last", "-p", program, "-m", "30", "-s", "5", "--rounds", "1",
                       "--games", "3", "--draw-cap", "20", "-f", "csv", "--key", KEY)
        self.assertEqual(locked.returncode, 0, locked.stderr)
        rows = csv_rows(locked.stdout)
        self.assertTrue(all(int(row["undecided_games"]) > 0 for row in rows), rows)
        self.assertIn("1 pairing locked in draws", locked.stderr.decode())
        self.assertIn("after 20 drawn attempts", locked.stderr.decode())
        self.assertIn("--form throws:1000", locked.stderr.decode())
        # As 1000 throws against the whole field: each match its 1000, no lock.
        result = stats("-e", "all", "-p", program, "-m", "5", "-s", "5", "--form", "throws:1000", "-f", "csv",
                       timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("locked", result.stderr.decode())
        rows = csv_rows(result.stdout)
        self.assertEqual(len(rows), 19)
        for row in rows:
            self.assertEqual(row["throws"], "5000")
            self.assertEqual(int(row["enemy_wins"]) + int(row["player_wins"]) + int(row["draws"]), 5000)


class NamesTest(unittest.TestCase):
    ROCK = os.path.join(PROGRAMS, "always_rock.sh")
    # Two commands of one program: both answer the name always-rock.
    TWINS = ["command:sh " + shlex.quote(ROCK), "command:sh  " + shlex.quote(ROCK)]

    def test_programs_of_one_name_get_rows_of_their_own_and_the_data_names_their_commands(self):
        arguments = ["-e", self.TWINS[0], "-e", self.TWINS[1], "-e", "rock", "-p", "paper,scissors",
                     "-m", "3", "-s", "8"]
        rows = csv_rows(stats(*arguments, "-f", "csv").stdout)
        self.assertEqual([(r["enemy"], r["enemy_command"], r["player"], r["player_command"]) for r in rows],
                         [(name, command, player, "")
                          for name, command in (("always-rock", self.TWINS[0][8:]),
                                                ("always-rock#2", self.TWINS[1][8:]), ("rock", ""))
                          for player in ("paper", "scissors")])
        objects = json.loads(stats(*arguments, "-f", "json").stdout)
        self.assertEqual([(o["enemy"], o["enemy_command"]) for o in objects],
                         [(r["enemy"], r["enemy_command"]) for r in rows])
        table = stats(*arguments, "-f", "table").stdout.decode()
        labels = [line[:19].rstrip() for line in table.splitlines() if line.startswith(("always-rock", "rock"))]
        self.assertEqual(labels[:3], ["always-rock", "always-rock#2", "rock"])
        self.assertIn("  always-rock#2: '%s'\n" % self.TWINS[1][8:], table)

    def test_the_columns_are_the_same_with_programs_and_without(self):
        program = "command:sh " + shlex.quote(self.ROCK)
        for extra in (["-m", "2"], ["-m", "2", "--per-match"], ["--replay", "5"]):
            with self.subTest(extra=extra):
                headers = []
                for player in ("rock", program):
                    run = stats("-e", "paper", "-p", player, "-f", "csv", *extra)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    headers.append(run.stdout.split(b"\n")[0])
                self.assertEqual(headers[0], headers[1])
                self.assertIn(b"player_command", headers[0])
                self.assertIn(b"forfeit", headers[0])


class InterruptTest(unittest.TestCase):
    @staticmethod
    def start_as_a_shell_would(hang_up=signal.SIG_DFL):
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        # A signal its starter ignores the bench ignores too, as nohup
        # expects, and this test may itself run under nohup.
        for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM, signal.SIGQUIT):
            signal.signal(number, signal.SIG_DFL)
        signal.signal(signal.SIGHUP, hang_up)

    def interrupt(self, send, per_match=False, mode="stubborn", running=4, hang_up=signal.SIG_DFL):
        marker = "marker-" + uuid.uuid4().hex
        bench = subprocess.Popen(
            [JANKEN_STATS, "-e", "scissors,paper", "-p", misbehaving(mode, marker), "-m",
             "1000" if per_match else "100000", "--jobs", "4", "-f", "csv", *(["--per-match"] if per_match else [])],
            stdout=subprocess.PIPE if per_match else subprocess.DEVNULL, stderr=subprocess.PIPE,
            start_new_session=True, preexec_fn=lambda: self.start_as_a_shell_would(hang_up))
        try:
            # A loaded machine can take long to start four interpreters.
            deadline = time.monotonic() + 90
            while len(processes_with(marker)) < running and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertGreaterEqual(len(processes_with(marker)), running, "the programs never all started")
            send(bench)
            # Its standard error read meanwhile: a full pipe would hold up
            # the last words it writes as it dies.
            bench.communicate(timeout=60)
        finally:
            if bench.poll() is None:
                bench.kill()
                bench.wait()
            bench.stderr.close()
            if bench.stdout is not None:
                bench.stdout.close()
        assert_none_left(self, marker)
        return bench.returncode

    def test_ctrl_c_at_the_terminal_ends_every_program(self):
        # The terminal signals the foreground group, which the programs,
        # in groups of their own, are not in.
        self.assertEqual(self.interrupt(lambda bench: os.killpg(bench.pid, signal.SIGINT)), -signal.SIGINT)

    def test_each_ending_signal_ends_every_program(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=number):
                self.assertEqual(self.interrupt(lambda bench: bench.send_signal(number)), -number)

    def test_a_hang_up_that_its_starter_ignores_is_ignored_as_nohup_wants(self):
        def hang_up_then_end(bench):
            bench.send_signal(signal.SIGHUP)
            time.sleep(1)
            self.assertIsNone(bench.poll(), "ended by a hang-up that nohup ignores")
            bench.send_signal(signal.SIGTERM)
        self.assertEqual(self.interrupt(hang_up_then_end, hang_up=signal.SIG_IGN), -signal.SIGTERM)

    def test_an_interrupt_ends_the_daemons_that_programs_left(self):
        # Four copies, each with the daemon it left at its first go.
        ended = self.interrupt(lambda bench: bench.send_signal(signal.SIGTERM), mode="daemon", running=8)
        self.assertEqual(ended, -signal.SIGTERM)

    def test_output_into_a_closed_pipe_ends_every_program(self):
        # As `| head -1` does: one line read, and the pipe closed.
        def read_a_line_and_close(bench):
            bench.stdout.readline()
            bench.stdout.close()
        self.assertEqual(self.interrupt(read_a_line_and_close, per_match=True), -signal.SIGPIPE)

    def test_a_signal_while_programs_are_starting_leaves_none_behind(self):
        # Fifteen workers start their copies at once; the signal falls at a
        # different moment of their start-up each time.
        for step in range(12):
            marker = "1000.%d" % uuid.uuid4().int
            bench = subprocess.Popen(
                [JANKEN_STATS, "-e", "all", "-p", "command:sleep " + marker, "--jobs", "15", "-f", "csv"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(0.0025 * step)
                bench.send_signal(signal.SIGTERM)
                bench.wait(timeout=30)
            finally:
                if bench.poll() is None:
                    bench.kill()
                    bench.wait()
            assert_none_left(self, marker)


class ReplayTest(unittest.TestCase):
    def test_a_programs_match_replays_the_same_and_as_the_run_played_it(self):
        program = "command:%s %s" % (PYTHON, shlex.quote(os.path.join(EXAMPLES, "frequency.py")))
        run = stats("-e", "all", "-p", program, "-m", "12", "-s", "31", "--jobs", "3", "-f", "csv", "--per-match")
        self.assertEqual(run.returncode, 0, run.stderr)
        rows = [row for row in csv_rows(run.stdout) if row["enemy"] == "least-two" and row["match"] == "7"]
        # The run's own key, random, is in every row a replay needs.
        second, key = rows[0]["second"], rows[0]["key"]
        self.assertRegex(key, "^[0-9a-f]{32}$")
        first = stats("-e", "least-two", "-p", program, "--replay", second, "--key", key, "-f", "csv")
        again = stats("-e", "least-two", "-p", program, "--replay", second, "--key", key, "-f", "csv")
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertEqual(first.stdout, again.stdout)
        replayed = csv_rows(first.stdout)
        self.assertEqual(" ".join(row["enemy_wins"] for row in replayed), rows[0]["round_enemy_wins"])
        self.assertEqual(" ".join(row["player_wins"] for row in replayed), rows[0]["round_player_wins"])


    def test_a_forfeited_replay_says_why_and_exits_3(self):
        result = stats("-e", "scissors,paper", "-p", misbehaving("exit", "none"), "--replay", "1767225600",
                       "--key", KEY, "-f", "table", *LIMITS)
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertEqual(
            result.stdout.decode(),
            "clock second 1767225600, key " + KEY + ", enemy scissors against misbehaving-exit, 10 rounds of 30 games:\n"
            "misbehaving-exit forfeited the match (clock second 1767225600) at attempt 5: exited with status 4\n"
            "\n"
            "clock second 1767225600, key " + KEY + ", enemy paper against misbehaving-exit, 10 rounds of 30 games:\n"
            "misbehaving-exit forfeited the match (clock second 1767225600) at attempt 5: exited with status 4\n")


class ExampleTest(unittest.TestCase):
    def tournament(self, program):
        as_player = stats("-e", "all", "-p", program, "-m", "20", "-s", "5", "--jobs", "4", "-f", "csv")
        self.assertEqual(as_player.returncode, 0, as_player.stderr)
        as_enemy = stats("-e", program, "-p", "all", "-m", "20", "-s", "5", "--jobs", "4", "-f", "csv")
        self.assertEqual(as_enemy.returncode, 0, as_enemy.stderr)
        player_rows = {row["enemy"]: row for row in csv_rows(as_player.stdout)}
        enemy_rows = {row["player"]: row for row in csv_rows(as_enemy.stdout)}
        for row in list(player_rows.values()) + list(enemy_rows.values()):
            self.assertEqual((row["matches"], row["forfeits"]), ("20", "0"), row)
        self.assertEqual(len(player_rows), 19)
        self.assertEqual(len(enemy_rows), 15)
        return player_rows, enemy_rows

    def test_the_python_example_counts_hands_and_beats_the_favourite(self):
        program = "command:%s %s" % (PYTHON, shlex.quote(os.path.join(EXAMPLES, "frequency.py")))
        as_player, as_enemy = self.tournament(program)
        # Rock is found out at once; the biased player's paper is the most
        # shown, so the enemy plays scissors and wins more than half.
        self.assertLess(float(as_player["rock"]["ci95_high"]), 0.02)
        self.assertGreater(float(as_enemy["biased"]["ci95_low"]), 0.55)
        self.assertEqual(as_enemy["biased"]["verdict"], "wins")

    @unittest.skipUnless(PATTERN, "the C++ example is not built")
    def test_the_cpp_example_learns_what_follows_the_last_two_hands(self):
        as_player, as_enemy = self.tournament("command:" + shlex.quote(PATTERN))
        # A cycle is learnt within a few attempts.
        self.assertLess(float(as_player["rotate"]["ci95_high"]), 0.02)
        self.assertGreater(float(as_enemy["rotate"]["ci95_low"]), 0.95)


class CommandLineTest(unittest.TestCase):
    CASES = [
        (["-p", "command:"], "janken-stats: --player: 'command:' names no command (see --help)\n"),
        (["-e", "command:  "], "janken-stats: --enemy: 'command:  ' names no command (see --help)\n"),
        (["--go-ms", "0"], "janken-stats: --go-ms: '0' is not a time in milliseconds from 1 to 600000 "
                           "(see --help)\n"),
        (["--quit-ms", "600001"], "janken-stats: --quit-ms: '600001' is not a time in milliseconds from 1 to "
                                  "600000 (see --help)\n"),
        (["--match-ms", "x"], "janken-stats: --match-ms: 'x' is not a time in milliseconds from 1 to 600000 "
                              "(see --help)\n"),
        (["--budget-ms", "0"], "janken-stats: --budget-ms: '0' is not a time in milliseconds from 1 to 600000 "
                               "(see --help)\n"),
    ]

    def test_bad_programs_and_limits_are_refused(self):
        for arguments, message in self.CASES:
            with self.subTest(arguments=arguments):
                result = stats(*arguments)
                self.assertEqual((result.returncode, result.stderr.decode()), (2, message))

    def test_commas_belong_to_the_command(self):
        result = stats("-e", "rock", "-p", "command:sh -c 'echo janken 1 comma,bot; cat >/dev/null'",
                       "-m", "3", "--go-ms", "200", "-f", "csv")
        self.assertEqual(result.returncode, 3)
        self.assertIn("comma,bot forfeited match 2", result.stderr.decode())
        self.assertNotIn("warning", result.stderr.decode())

    def test_a_comma_before_another_item_is_warned_of_and_the_run_goes_on(self):
        rock = "sh " + shlex.quote(os.path.join(PROGRAMS, "always_rock.sh"))
        for side, item in (("-e", "command:%s,command:%s" % (rock, rock)), ("-p", "command:%s,markov" % rock),
                           ("-p", "rock,command:%s,recorded:hands.txt" % rock)):
            with self.subTest(item=item):
                result = stats(side, item, "-m", "3", "-f", "csv", *LIMITS)
                lines = result.stderr.decode().splitlines()
                option = "--enemy" if side == "-e" else "--player"
                self.assertTrue(lines[0].startswith("janken-stats: warning: %s: " % option), lines)
                self.assertIn("is one program", lines[0])
                self.assertEqual(sum("warning" in line for line in lines), 1, lines)
                # The mangled command ran, and failed as it does.
                self.assertEqual(result.returncode, 3, result.stderr)


if __name__ == "__main__":
    unittest.main()
