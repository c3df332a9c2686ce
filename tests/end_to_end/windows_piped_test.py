"""The Windows build under wine, its input piped and no console: it ends
without waiting, and its output is the Linux output with every line feed
written as CR LF."""

import os
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_match  # noqa: E402

JANKEN = os.environ["JANKEN"]
WINE = os.environ["WINE"]


def run(entry):
    env = dict(os.environ, WINEDEBUG="-all")
    result = subprocess.run(
        [WINE, JANKEN],
        input=entry,
        stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL,
        env=env,
        start_new_session=True,
        timeout=120,
    )
    return result.returncode, result.stdout


def crlf(text):
    return text.replace(b"\n", b"\r\n")


class WindowsPipedTest(unittest.TestCase):
    def test_unrecognised_entry_prints_the_linux_bytes_with_crlf(self):
        for entry in (b"0\r\n", b"6\n", b"abc\r\n", b""):
            with self.subTest(entry=entry):
                status, output = run(entry)
                self.assertEqual(status, 0)
                self.assertEqual(output, crlf(reference_match.expected_output(0, 0)))

    def test_every_type_plays_the_run_of_its_clock_second(self):
        report = re.compile(crlf(reference_match.REPORT.encode("shift_jis")).replace(b"{}", b"([0-9]+)"))
        for enemy_type in range(1, 6):
            with self.subTest(type=enemy_type):
                # time() may read a coarse clock that trails Python's by a
                # tick, just across a second.
                before = int(time.time()) - 1
                status, output = run(b"%d\r\n" % enemy_type)
                after = int(time.time())
                self.assertEqual(status, 0)
                wins = [int(n) for n in report.findall(output)]
                self.assertEqual(len(wins), 10)
                self.assertTrue(all(0 <= n <= 30 for n in wins))
                self.assertTrue(output.endswith(crlf(reference_match.PROMPT)))
                # The same clock second gives the same run as on Linux.
                self.assertIn(
                    output,
                    [crlf(reference_match.expected_output(s, enemy_type)) for s in range(before, after + 1)],
                )


if __name__ == "__main__":
    unittest.main(verbosity=2)
