"""Kaggle-style agent files played by examples/strategies/kaggle_agent.py in
janken-stats: cell for cell the built-in strategies and the protocol program
they are equal to, on either side; what the agent is given; its errors as the
forfeit's reason; and matches that replay for any number of workers."""

import csv
import io
import os
import re
import shlex
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# UNDRAWN: the field's strategies that draw nothing at random against a
# side of fixed play.
from protocol_test import UNDRAWN, without  # noqa: E402

JANKEN_STATS = os.environ["JANKEN_STATS"]
HERE = os.path.dirname(os.path.abspath(__file__))
AGENTS = os.path.join(HERE, "agents")
RUNNER = os.path.join(HERE, "..", "..", "examples", "strategies", "kaggle_agent.py")
PYTHON = shlex.quote(sys.executable)

# Short matches: a Python program over pipes is slow, and some pairings
# draw every attempt up to the undecided game's 1000.
SHORT = ["--rounds", "2", "--games", "3", "-m", "3", "-s", "77"]
# Columns that name the sides or count forfeits, not the play.
NAMES = {"enemy", "player", "enemy_command", "player_command", "forfeits", "last_forfeit", "stopped", "key"}


def stats(*arguments):
    return subprocess.run([JANKEN_STATS, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)


def agent_program(agent, *options):
    words = [sys.executable, RUNNER, *options, os.path.join(AGENTS, agent)]
    return "command:" + " ".join(shlex.quote(word) for word in words)


def csv_rows(data):
    return list(csv.DictReader(io.StringIO(data.decode("utf-8"))))


class SameAsTest(unittest.TestCase):
    def assert_same_play(self, program, equal):
        """The whole CSV of `program` against the field, on either side, is
        that of `equal` but for the names."""
        # Against the strategies that draw nothing at random: a match with a
        # program draws from the run's key, so that those that draw play
        # another sample there.
        for side, other in (("-p", "-e"), ("-e", "-p")):
            with self.subTest(side=side):
                field = UNDRAWN[other]
                ours = stats(side, program, other, field, *SHORT, "--jobs", "4", "-f", "csv")
                theirs = stats(side, equal, other, field, *SHORT, "--jobs", "4", "-f", "csv")
                self.assertEqual(ours.returncode, 0, ours.stderr)
                self.assertEqual(theirs.returncode, 0, theirs.stderr)
                ours_rows, theirs_rows = csv_rows(ours.stdout), csv_rows(theirs.stdout)
                self.assertEqual(len(ours_rows), len(field.split(",")))
                self.assertEqual(len(ours_rows), len(theirs_rows))
                for mine, built_in in zip(ours_rows, theirs_rows):
                    self.assertEqual(mine["forfeits"], "0", mine)
                    self.assertEqual(without(mine, NAMES), without(built_in, NAMES))

    # The agent file and the built-in strategy that it plays as.
    BUILT_IN = [
        ("rotate.py", "rotate"),  # by step, and configuration.signs
        ("agent_not_last.py", "rock"),  # the function named agent, though another follows
        ("last_function.py", "scissors"),  # no agent: the last function the file defines
    ]

    def test_agents_play_as_the_built_in_strategy_they_are(self):
        for agent, built_in in self.BUILT_IN:
            with self.subTest(agent=agent):
                self.assert_same_play(agent_program(agent), built_in)

    def test_the_other_sides_last_hand_is_read_in_kaggles_numbers(self):
        # The same play in protocol letters, with no numbering to get wrong.
        program = "command:%s %s" % (PYTHON, shlex.quote(os.path.join(HERE, "programs", "copy_last.py")))
        self.assert_same_play(agent_program("copy_last.py"), program)


class ObservationTest(unittest.TestCase):
    # The runner's options, the run's form, and the actTimeout, episodeSteps
    # and tieRewardThreshold the agent sees: Kaggle's own in the kaggle form,
    # the exact throws in any of fixed throws.
    CASES = [
        ([], ["--rounds", "2", "--games", "3"], "1", "6", "None"),
        (["--go-ms", "2500"], ["--rounds", "2", "--games", "3"], "2.5", "6", "None"),
        ([], ["--form", "throws:7"], "1", "7", "None"),
        ([], ["--form", "kaggle"], "1", "1000", "20"),
    ]

    def test_the_agent_sees_the_step_the_last_hand_and_the_configuration(self):
        for options, form, timeout, episode, tie in self.CASES:
            with self.subTest(options=options, form=form):
                result = stats("-e", "rotate", "-p", agent_program("observer.py", *options), *form,
                               "-m", "2", "-s", "5", "--jobs", "1", "-f", "csv")
                self.assertEqual(result.returncode, 0, result.stderr)
                row = csv_rows(result.stdout)[0]
                self.assertEqual(row["forfeits"], "0")
                # What it prints comes out on standard error, not as answers.
                lines = result.stderr.decode().splitlines()
                self.assertEqual(len(lines), int(row["attempts" if "attempts" in row else "throws"]))
                steps = []
                for line in lines:
                    found = re.fullmatch(r"observer: step (\d+) last (\S+) signs 3 steps (\S+) timeout (\S+) "
                                         r"tie (\S+)", line)
                    self.assertIsNotNone(found, line)
                    step, last = int(found.group(1)), found.group(2)
                    self.assertEqual(found.group(3), episode)
                    self.assertEqual(found.group(4), timeout)
                    self.assertEqual(found.group(5), tie)
                    # rotate plays rock, scissors, paper: Kaggle's 0, 2, 1.
                    self.assertEqual(last, "None" if step == 0 else str([0, 2, 1][(step - 1) % 3]), line)
                    steps.append(step)
                # Each match counts its attempts from 0, draws included.
                starts = [i for i, step in enumerate(steps) if step == 0]
                self.assertEqual(len(starts), 2)
                if form[0] == "--form":
                    self.assertEqual(len(steps), 2 * int(episode))
                for begin, end in zip(starts, starts[1:] + [len(steps)]):
                    self.assertEqual(steps[begin:end], list(range(end - begin)))


class ForfeitTest(unittest.TestCase):
    # The agent file, the attempt it forfeits at, the end of the forfeit's
    # reason, and its line on standard error after the program's name (or,
    # before the handshake, its command).
    CASES = [
        ("raises.py", 5, "answered 'ZeroDivisionError: integer division or m...' to go, not R, S or P",
         "raises: raises.py line 6, in agent: ZeroDivisionError: integer division or modulo by zero"),
        ("answers_three.py", 5, "answered 'returned 3, not 0, 1 or 2' to go, not R, S or P",
         "answers_three: answers_three.py: the agent returned 3, not 0, 1 or 2 at step 4"),
        ("answers_letter.py", 1, "answered 'returned \"R\", not 0, 1 or 2' to go, not R, S or P",
         "answers_letter: answers_letter.py: the agent returned \"R\", not 0, 1 or 2 at step 0"),
        ("syntax_error.py", 1, "exited with status 2",
         "{command}: syntax_error.py line 4: SyntaxError: "),
        ("import_error.py", 1, "exited with status 2",
         "{command}: import_error.py line 3, in <module>: ModuleNotFoundError: "
         "No module named 'a_module_that_is_not_installed'"),
        ("no_function.py", 1, "exited with status 2",
         "{command}: no_function.py defines no function to play"),
    ]

    def test_an_agent_that_fails_forfeits_with_its_own_error(self):
        for agent, attempt, reason, error_line in self.CASES:
            with self.subTest(agent=agent):
                program = agent_program(agent)
                result = stats("-e", "rock", "-p", program, "-m", "3", "-s", "9", "--jobs", "1", "-f", "csv")
                self.assertEqual(result.returncode, 3, result.stderr)
                row = csv_rows(result.stdout)[0]
                self.assertEqual((row["matches"], row["forfeits"], row["stopped"]), ("0", "3", "yes"))
                # A file that cannot even be loaded fails the program's start.
                where = "): " if reason.startswith("exited") else ") at attempt %d: " % attempt
                self.assertTrue(row["last_forfeit"].endswith(where + reason), row["last_forfeit"])
                errors = result.stderr.decode().splitlines()
                relayed = error_line.format(command=program[len("command:"):])
                # The same line from each of the three fresh copies: shown
                # once, and then counted.
                shown = [n for n, line in enumerate(errors) if line.startswith(relayed)]
                self.assertEqual(len(shown), 1, errors)
                self.assertTrue(errors[shown[0] + 1].endswith(": (the same line 2 more times)"), errors)


class ReplayTest(unittest.TestCase):
    def test_an_agent_with_random_play_and_globals_replays_for_any_number_of_workers(self):
        program = agent_program("seeded_random.py")
        runs = [stats("-e", "all", "-p", program, "--rounds", "2", "--games", "5", "-m", "4", "-s", "31",
                      "--key", "0123456789abcdef0123456789abcdef", "--per-match", "-f", "csv", "--jobs", jobs)
                for jobs in ("1", "4")]
        for run in runs:
            self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(runs[0].stdout, runs[1].stdout)
        # Random play against rock: both sides win some games.
        rows = [row for row in csv_rows(runs[0].stdout) if row["enemy"] == "rock"]
        self.assertEqual(len(rows), 4)
        enemy_wins = sum(int(wins) for row in rows for wins in row["round_enemy_wins"].split())
        player_wins = sum(int(wins) for row in rows for wins in row["round_player_wins"].split())
        self.assertGreater(enemy_wins, 0)
        self.assertGreater(player_wins, 0)


class CommandLineTest(unittest.TestCase):
    CASES = [
        ([], "kaggle_agent.py: one agent file is needed"),
        (["a.py", "b.py"], "kaggle_agent.py: only one agent file is played"),
        (["--go-ms", "0", "a.py"], "kaggle_agent.py: --go-ms: '0' is not a time in milliseconds from 1 to 600000"),
        (["--jobs", "a.py"], "kaggle_agent.py: unknown option '--jobs'"),
    ]

    def test_a_bad_command_line_is_refused_with_one_line_and_status_2(self):
        for arguments, message in self.CASES:
            with self.subTest(arguments=arguments):
                result = subprocess.run([sys.executable, RUNNER, *arguments], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode().splitlines()[0], message)


if __name__ == "__main__":
    unittest.main()
