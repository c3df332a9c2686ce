"""Runs the Windows key-read tests under wine with a pseudo-terminal as the
console, since wine gives a process no console without one. The results
come back through GoogleTest's XML report: wine's console redraws the
screen with escape sequences between the characters."""

import os
import pty
import select
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

WINE = os.environ["WINE"]
KEY_TESTS = os.environ["KEY_TESTS"]


def run_on_a_console(command, cwd, timeout):
    """Runs command with a fresh pseudo-terminal as its terminal, reading
    the screen so the program never blocks on it. Returns the exit status."""
    main, terminal = pty.openpty()
    process = subprocess.Popen(
        command, stdin=terminal, stdout=terminal, stderr=terminal, cwd=cwd,
        env=dict(os.environ, WINEDEBUG="-all"), start_new_session=True,
    )
    os.close(terminal)
    deadline = time.monotonic() + timeout
    try:
        while process.poll() is None and time.monotonic() < deadline:
            ready, _, _ = select.select([main], [], [], 0.2)
            if ready:
                try:
                    os.read(main, 65536)
                except OSError:
                    time.sleep(0.05)
        if process.poll() is None:
            process.kill()
        return process.wait(timeout=10)
    finally:
        os.close(main)


class WindowsConsoleTest(unittest.TestCase):
    def test_key_read_tests_pass_on_a_console(self):
        with tempfile.TemporaryDirectory() as folder:
            status = run_on_a_console(
                [WINE, KEY_TESTS, "--gtest_output=xml:results.xml"], folder, timeout=120
            )
            report = ElementTree.parse(os.path.join(folder, "results.xml")).getroot()
        failures = [
            "%s: %s" % (case.get("name"), failure.get("message"))
            for case in report.iter("testcase")
            for failure in case.iter("failure")
        ]
        self.assertEqual(failures, [])
        self.assertEqual(int(report.get("tests")), 11)
        self.assertEqual(status, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
