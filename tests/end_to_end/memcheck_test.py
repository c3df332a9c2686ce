"""Whole runs of the built program under valgrind's memcheck, one for each
enemy type and one for an entry that is not a number: no error reported."""

import os
import subprocess
import tempfile
import unittest

JANKEN = os.environ["JANKEN"]
JANKEN_STATS = os.environ["JANKEN_STATS"]
VALGRIND = os.environ["VALGRIND"]


class MemcheckTest(unittest.TestCase):
    def test_whole_runs_report_no_error(self):
        for entry in (b"1\n", b"2\n", b"3\n", b"4\n", b"5\n", b"x\n"):
            with self.subTest(entry=entry):
                result = subprocess.run(
                    [VALGRIND, "--error-exitcode=99", "--leak-check=full",
                     "--errors-for-leak-kinds=all", "--quiet", JANKEN],
                    input=entry,
                    stdout=subprocess.DEVNULL,
                    stderr=subprocess.PIPE,
                    start_new_session=True,
                    timeout=240,
                )
                self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
                self.assertEqual(result.stderr, b"")

    def test_a_cross_table_with_its_heat_map_reports_no_error(self):
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run(
                [VALGRIND, "--error-exitcode=99", "--leak-check=full", "--errors-for-leak-kinds=all", "--quiet",
                 JANKEN_STATS, "--seed", "1", "-m", "1", "--games", "5", "-e", "all", "-p", "all", "-f", "table",
                 "--svg", os.path.join(folder, "field.svg")],
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=280,
            )
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        # Nothing from valgrind; the one line janken-stats writes of the
        # pairings that lock in draws (rock against rock) is its own.
        lines = result.stderr.decode(errors="replace").splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("janken-stats: ") and "locked in draws" in lines[0], lines)


if __name__ == "__main__":
    unittest.main(verbosity=2)
