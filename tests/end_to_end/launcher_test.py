"""janken-utf8, the launcher for a UTF-8 terminal: janken's whole output as
UTF-8, shown as it comes at a pseudo-terminal, and janken's exit status
and signals passed through."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_match  # noqa: E402
from pseudo_terminal import PseudoTerminal  # noqa: E402

LAUNCHER = os.environ["JANKEN_UTF8"]
JANKEN = os.environ["JANKEN"]
PINNED_CLOCK = os.environ["PINNED_CLOCK"]
SECOND = 1767225600
PINNED = dict(os.environ, LD_PRELOAD=PINNED_CLOCK, JANKEN_PINNED_SECOND=str(SECOND))


def as_utf8(shift_jis):
    """What a UTF-8 terminal must be sent for janken's bytes, by Python's
    own code page 932 table."""
    return shift_jis.decode("cp932").encode("utf-8")


class PipedTest(unittest.TestCase):
    def test_whole_output_is_the_utf8_of_jankens_for_every_type(self):
        for enemy_type in range(0, 6):
            with self.subTest(type=enemy_type):
                result = subprocess.run(
                    [LAUNCHER], input=b"%d\n" % enemy_type, stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE, env=PINNED, start_new_session=True, timeout=30,
                )
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(
                    result.stdout, as_utf8(reference_match.expected_output(SECOND, enemy_type))
                )

    def test_jankens_failure_and_its_own_are_reported(self):
        # janken's own lost output cannot happen behind the launcher's pipe,
        # so a full disk is the launcher's to report.
        with open("/dev/full", "wb") as full:
            result = subprocess.run(
                [LAUNCHER], input=b"1\n", stdout=full, stderr=subprocess.PIPE,
                env=PINNED, start_new_session=True, timeout=30,
            )
        self.assertEqual(result.returncode, 1)
        self.assertEqual(
            result.stderr, b"janken-utf8: standard output could not be written: No space left on device\n"
        )

    def test_without_janken_beside_it_says_so(self):
        with tempfile.TemporaryDirectory() as alone:
            copy = os.path.join(alone, "janken-utf8")
            shutil.copy(LAUNCHER, copy)
            result = subprocess.run(
                [copy], input=b"", stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30,
            )
        self.assertEqual(result.returncode, 127)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(
            result.stderr.decode(),
            "janken-utf8: cannot run '%s': No such file or directory\n" % os.path.join(alone, "janken"),
        )

    def test_a_janken_that_is_there_but_cannot_be_run_exits_126_as_a_shell_would(self):
        with tempfile.TemporaryDirectory() as alone:
            copy = os.path.join(alone, "janken-utf8")
            shutil.copy(LAUNCHER, copy)
            janken = os.path.join(alone, "janken")
            shutil.copy(JANKEN, janken)
            # Not executable, for root too: no execute bit at all.
            os.chmod(janken, 0o644)
            result = subprocess.run(
                [copy], input=b"", stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30,
            )
        self.assertEqual(result.returncode, 126)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(result.stderr.decode(), "janken-utf8: cannot run '%s': Permission denied\n" % janken)

    def test_a_closed_output_is_reported(self):
        result = subprocess.run([LAUNCHER], input=b"1\n", stderr=subprocess.PIPE,
                                preexec_fn=lambda: os.close(1), timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"janken-utf8: standard output could not be written: Bad file descriptor\n")

    def test_command_line(self):
        cases = {
            "--help": (0, b"usage: janken-utf8\n"),
            "-h": (0, b"usage: janken-utf8\n"),
            "--version": (0, b"janken-utf8 "),
            "-V": (0, b"janken-utf8 "),
            "--bogus": (2, b""),
            "-v": (2, b""),
        }
        for argument, (status, start) in cases.items():
            with self.subTest(argument):
                result = subprocess.run(
                    [LAUNCHER, argument], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30,
                )
                self.assertEqual(result.returncode, status)
                self.assertTrue(result.stdout.startswith(start), result.stdout)
                if status == 2:
                    self.assertEqual(result.stderr, b"janken-utf8: unknown argument '%s' (see --help)\n"
                                     % argument.encode())
                elif argument in ("--version", "-V"):
                    self.assertRegex(result.stdout.decode(), r"\Ajanken-utf8 \d+\.\d+\.\d+\n\Z")


class TerminalTest(unittest.TestCase):
    """The launcher in a session of its own on a fresh pseudo-terminal, the
    test holding the master side as keyboard and screen."""

    def start(self):
        self.session = PseudoTerminal([LAUNCHER], env=PINNED)
        self.master, self.terminal = self.session.master, self.session.terminal
        self.settings_before = self.session.settings_before
        self.process = self.session.process
        self.addCleanup(self.close)

    def close(self):
        self.session.close()

    @property
    def screen(self):
        return self.session.screen

    def wait_for_screen(self, ending, timeout=10):
        self.session.wait_for_screen(ending, timeout)

    def wait_for_key_mode(self, timeout=10):
        self.session.wait_for_key_mode(timeout)

    def reach_key_wait(self):
        # The menu shows before anything is typed: the output is converted
        # as it comes, not held back to the end.
        self.wait_for_screen(as_utf8(reference_match.MENU).replace(b"\n", b"\r\n"))
        os.write(self.master, b"2\n")
        self.wait_for_screen(as_utf8(reference_match.PROMPT).replace(b"\n", b"\r\n"))
        self.wait_for_key_mode()

    def test_menu_shows_before_the_number_and_a_key_ends_it(self):
        self.start()
        self.reach_key_wait()
        os.write(self.master, b"x")
        self.assertEqual(self.process.wait(timeout=10), 0)
        expected = as_utf8(reference_match.expected_output(SECOND, 2)).replace(b"\n", b"\r\n")
        menu_end = len(as_utf8(reference_match.MENU).replace(b"\n", b"\r\n"))
        self.assertEqual(self.screen, expected[:menu_end] + b"2\r\n" + expected[menu_end:])
        self.assertEqual(termios.tcgetattr(self.terminal), self.settings_before)

    def test_a_signal_to_the_launcher_ends_janken_and_restores_the_terminal(self):
        for number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal.Signals(number).name):
                self.start()
                self.reach_key_wait()
                janken = _children(self.process.pid)
                self.assertEqual(len(janken), 1)
                self.process.send_signal(number)
                self.assertEqual(self.process.wait(timeout=10), -number)
                self.assertEqual(termios.tcgetattr(self.terminal), self.settings_before)
                # The launcher waited for janken, so janken is gone, not left at its key.
                self.assertFalse(os.path.exists("/proc/%d" % janken[0]))
                self.close()

    def test_ctrl_c_at_the_menu_ends_both(self):
        self.start()
        self.wait_for_screen(as_utf8(reference_match.MENU).replace(b"\n", b"\r\n"))
        os.write(self.master, b"\x03")
        self.assertEqual(self.process.wait(timeout=10), -signal.SIGINT)


def _children(parent):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    if int(stat.read().rsplit(")", 1)[1].split()[1]) == parent:
                        found.append(int(entry))
            except OSError:
                pass
    return found


if __name__ == "__main__":
    unittest.main(verbosity=2)
