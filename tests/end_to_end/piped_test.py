"""The built program with its input piped and no terminal: the whole output
byte for byte, against the reference model, and bad input and output."""

import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_match  # noqa: E402

JANKEN = os.environ["JANKEN"]
PINNED_CLOCK = os.environ["PINNED_CLOCK"]
SECOND = 1767225600

# Clock seconds the runs are checked at: small, large, past 32 bits.
SECONDS = [0, 1, 2, 1000, 65535, 2**31 - 1, 2**31, 2**32 - 1, SECOND] + [
    SECOND + 7919 * i for i in range(1, 12)
]


def run(entry, second=None, shell_redirect=None):
    """Runs janken in a session of its own, so it has no terminal and the
    closing wait ends at once. Returns the exit status and the output."""
    env = dict(os.environ)
    if second is not None:
        env["LD_PRELOAD"] = PINNED_CLOCK
        env["JANKEN_PINNED_SECOND"] = str(second)
    command = [JANKEN]
    if shell_redirect is not None:
        command = ["sh", "-c", 'exec "$0" ' + shell_redirect, JANKEN]
    result = subprocess.run(
        command,
        input=entry,
        stdout=subprocess.PIPE,
        env=env,
        start_new_session=True,
        timeout=30,
    )
    return result.returncode, result.stdout


class MenuEntryTest(unittest.TestCase):
    # What the menu read makes of each entry: the enemy type it plays, 0 for
    # an entry that stores nothing or is out of range.
    ENTRIES = {
        "zero": (b"0\n", 0),
        "six": (b"6\n", 0),
        "minus one": (b"-1\n", 0),
        "largest": (b"2147483647\n", 0),
        "past largest": (b"2147483648\n", 0),
        "past smallest": (b"-2147483649\n", 0),
        "a million digits": (b"9" * 1000000 + b"\n", 0),
        "a million zeros, then 3": (b"0" * 1000000 + b"3\n", 3),
        "letters": (b"abc\n", 0),
        "full-width three, UTF-8": ("３\n".encode("utf-8"), 0),
        "full-width three, Shift_JIS": ("３\n".encode("shift_jis"), 0),
        "sign alone": (b"-\n", 0),
        "plus alone": (b"+\n", 0),
        "two signs": (b"--1\n", 0),
        "nothing": (b"", 0),
        "blank lines only": (b"\n\n   \n", 0),
        "NUL bytes": (b"\x00\x00\x00\n", 0),
        "NUL after the number": (b"1\x00\n", 1),
        "binary junk": (bytes(range(256)) * 8, 0),
        "invalid Shift_JIS": (b"\x82\n\xff\xfd\n", 0),
        "invalid UTF-8": (b"\xc3\x28\xa0\xa1\n", 0),
        "plus sign": (b"+5\n", 5),
        "letters after": (b"4abc\n", 4),
        "blank lines, then two numbers": (b"  \n\n 2 3\n", 2),
        "tab before, no line end": (b"\t1", 1),
        "end of input with no line end": (b"3", 3),
        "leading zeros": (b"0003\n", 3),
    }

    def test_each_entry_plays_as_the_number_read(self):
        for name, (entry, enemy_type) in self.ENTRIES.items():
            with self.subTest(name):
                status, output = run(entry, SECOND)
                self.assertEqual(status, 0)
                self.assertEqual(output, reference_match.expected_output(SECOND, enemy_type))

    def test_unrecognised_entry_reports_zero_every_round(self):
        expected = reference_match.expected_output(SECOND, 0)
        self.assertEqual(expected.count("：0\n".encode("shift_jis")), 10)
        self.assertEqual(run(b"0\n", SECOND)[1], expected)

    def test_closed_standard_input_plays_as_no_number(self):
        status, output = run(None, SECOND, shell_redirect="<&-")
        self.assertEqual(status, 0)
        self.assertEqual(output, reference_match.expected_output(SECOND, 0))


class RecognisedEntryTest(unittest.TestCase):
    def test_output_matches_the_reference_for_every_type_and_second(self):
        for enemy_type in range(1, 6):
            for second in SECONDS:
                with self.subTest(type=enemy_type, second=second):
                    status, output = run(b"%d\n" % enemy_type, second)
                    self.assertEqual(status, 0)
                    self.assertEqual(
                        output, reference_match.expected_output(second, enemy_type)
                    )

    def test_clock_is_truncated_to_32_bits(self):
        _, output = run(b"1\n", 2**32 + 5)
        self.assertEqual(output, reference_match.expected_output(5, 1))

    def test_same_second_same_bytes_and_other_seconds_differ(self):
        outputs = [run(b"1\n", SECOND + i // 2)[1] for i in range(8)]
        for i in range(0, 8, 2):
            self.assertEqual(outputs[i], outputs[i + 1])
        self.assertGreater(len(set(outputs)), 2)

    @unittest.skipUnless(shutil.which("faketime"), "Debian's faketime is not installed")
    def test_faketime_pins_the_same_run(self):
        # 2026-01-01 00:00:00 UTC is SECOND; -f freezes the clock there, where
        # a plain date would only start it there and a loaded machine could
        # read the next second.
        env = dict(os.environ, TZ="UTC")
        output = subprocess.run(
            ["faketime", "-f", "2026-01-01 00:00:00", JANKEN], input=b"4\n", stdout=subprocess.PIPE,
            env=env, start_new_session=True, timeout=30,
        ).stdout
        self.assertEqual(output, reference_match.expected_output(SECOND, 4))

    def test_unpinned_run_is_seeded_from_the_clock(self):
        # The C library's time() reads the kernel's coarse clock, which may
        # trail the one Python reads by a tick, just across a second.
        before = int(time.time()) - 1
        _, output = run(b"1\n")
        after = int(time.time())
        self.assertIn(
            output,
            [reference_match.expected_output(s, 1) for s in range(before, after + 1)],
        )


class BadOutputTest(unittest.TestCase):
    def test_output_that_cannot_be_written_is_reported_with_its_reason(self):
        reasons = {">/dev/full": "No space left on device", ">&-": "Bad file descriptor"}
        for redirect, reason in reasons.items():
            with self.subTest(redirect):
                result = subprocess.run(
                    ["sh", "-c", 'exec "$0" ' + redirect, JANKEN], input=b"1\n",
                    stderr=subprocess.PIPE, start_new_session=True, timeout=30,
                )
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), "janken: standard output could not be written: %s\n" % reason)

    def test_reader_that_stops_early_ends_it_by_a_broken_pipe(self):
        process = subprocess.Popen(
            [JANKEN],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            start_new_session=True,
        )
        process.stdout.read(1)
        process.stdout.close()
        process.stdin.write(b"1\n")
        process.stdin.close()
        self.assertEqual(process.wait(timeout=30), -signal.SIGPIPE)


if __name__ == "__main__":
    unittest.main(verbosity=2)
