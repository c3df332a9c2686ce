"""The Windows build under wine with a strategy program: the C++ example,
cross-built, plays the field through cmd /c with the same figures for any
number of workers; a program that exits at once forfeits with its exit
code, and one that never answers is timed out and killed."""

import csv
import io
import os
import subprocess
import unittest

JANKEN_STATS = os.environ["JANKEN_STATS"]
PATTERN = os.environ["PATTERN_EXAMPLE"]
SILENT = os.environ["SILENT_STRATEGY"]
WINE = os.environ["WINE"]


def stats(*arguments):
    env = dict(os.environ, WINEDEBUG="-all")
    # Run from the example's folder, so that cmd finds it by its bare name.
    result = subprocess.run([WINE, JANKEN_STATS, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env, cwd=os.path.dirname(PATTERN), start_new_session=True, timeout=240)
    return result.returncode, result.stdout.decode().replace("\r\n", "\n"), result.stderr.decode()


def rows(text):
    return list(csv.DictReader(io.StringIO(text)))


class WindowsProgramTest(unittest.TestCase):
    def test_the_example_plays_the_field_the_same_on_any_number_of_workers(self):
        program = "command:" + os.path.basename(PATTERN)
        # The same key for both: a run with a program draws from it.
        key = ["--key", "0123456789abcdef0123456789abcdef"]
        one = stats("-e", "all", "-p", program, "-m", "6", "-s", "11", "--jobs", "1", "-f", "csv", *key)
        three = stats("-e", "all", "-p", program, "-m", "6", "-s", "11", "--jobs", "3", "-f", "csv", *key)
        self.assertEqual(one[0], 0, one[2])
        self.assertEqual(one, three)
        table = rows(one[1])
        self.assertEqual(len(table), 19)
        for row in table:
            self.assertEqual((row["matches"], row["forfeits"]), ("6", "0"), row)
        # The example learns a cycle at once, as it does on Linux.
        rotate = next(row for row in table if row["enemy"] == "rotate")
        self.assertLess(float(rotate["win_rate"]), 0.02)

    def test_a_program_that_exits_forfeits_with_its_exit_code(self):
        status, output, errors = stats("-e", "rock", "-p", "command:exit 4", "-m", "4", "-s", "11", "-f", "csv")
        self.assertEqual(status, 3, errors)
        row = rows(output)[0]
        self.assertEqual((row["matches"], row["forfeits"], row["stopped"]), ("0", "3", "yes"))
        self.assertRegex(row["last_forfeit"], r" failed to start for match \d+ \(clock second \d+\): "
                                              r"exited with status 4$")
        self.assertIn("did not start in 3 tries and was given up for the run: exited with status 4", errors)

    def test_a_program_that_never_answers_is_timed_out_and_killed(self):
        program = "command:" + os.path.basename(SILENT)
        status, output, errors = stats("-e", "rock", "-p", program, "-m", "3", "-s", "11", "-f", "csv",
                                       "--handshake-ms", "300")
        self.assertEqual(status, 3, errors)
        row = rows(output)[0]
        self.assertTrue(row["last_forfeit"].endswith("): gave no answer within 300 ms of the handshake (does it flush its output after each line?)"), row)
        # Each copy was killed with its job: none is left under wine.
        left = subprocess.run(["pgrep", "-f", os.path.basename(SILENT)], stdout=subprocess.PIPE)
        self.assertEqual(left.stdout, b"")


if __name__ == "__main__":
    unittest.main()
