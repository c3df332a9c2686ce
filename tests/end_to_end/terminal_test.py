"""The built program at a real pseudo-terminal that is its controlling
terminal, as a person uses it: keys pressed at the closing wait, the
terminal's settings before and after, and whatever is left unread."""

import os
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_match  # noqa: E402
from pseudo_terminal import PseudoTerminal  # noqa: E402

JANKEN = os.environ["JANKEN"]
PINNED_CLOCK = os.environ["PINNED_CLOCK"]
SECOND = 1767225600
LAST_MENU_LINE = reference_match.MENU.split(b"\n")[-2] + b"\r\n"
PROMPT = reference_match.PROMPT.replace(b"\n", b"\r\n")


def on_terminal(text):
    """Output as it reaches the terminal: each line feed as CR LF."""
    return text.replace(b"\n", b"\r\n")


class TerminalRun(PseudoTerminal):
    """janken at its own pseudo-terminal, its clock pinned."""

    def __init__(self, menu_file=None, ignore_hangup=False, typed_before_start=b""):
        env = dict(os.environ, LD_PRELOAD=PINNED_CLOCK, JANKEN_PINNED_SECOND=str(SECOND))
        super().__init__([JANKEN], stdin=menu_file, env=env, ignore_hangup=ignore_hangup,
                         typed_before_start=typed_before_start)

    def type(self, *pieces, gap=0.0):
        for i, piece in enumerate(pieces):
            if i and gap:
                time.sleep(gap)
            os.write(self.master, piece)

    def reach_key_wait(self, entry=b"1\n"):
        self.wait_for_screen(LAST_MENU_LINE)
        self.type(entry)
        self.wait_for_screen(PROMPT)
        self.wait_for_key_mode()

    def cpu_ticks(self):
        with open("/proc/%d/stat" % self.process.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def finish(self, timeout=5):
        status = self.process.wait(timeout=timeout)
        while self.read_screen(0.05):
            pass
        return status

    def unread_input(self):
        """What is still queued on the terminal for the next reader."""
        raw = termios.tcgetattr(self.terminal)
        raw[3] &= ~termios.ICANON
        raw[6][termios.VMIN] = 0
        raw[6][termios.VTIME] = 0
        termios.tcsetattr(self.terminal, termios.TCSANOW, raw)
        left = b""
        while True:
            chunk = os.read(self.terminal, 1024)
            if not chunk:
                return left
            left += chunk


def expected_screen(enemy_type, echoed_entry):
    menu_and_rounds = reference_match.expected_output(SECOND, enemy_type)
    menu = reference_match.MENU
    return on_terminal(menu) + echoed_entry + on_terminal(menu_and_rounds[len(menu):])


class TerminalCase(unittest.TestCase):
    def start(self, **options):
        run = TerminalRun(**options)
        self.addCleanup(run.close)
        return run

    def assert_terminal_as_before(self, run):
        self.assertEqual(termios.tcgetattr(run.terminal), run.settings_before)


class KeyWaitTest(TerminalCase):
    KEYS = {
        "letter": [b"a"],
        "Enter": [b"\r"],
        "Esc alone": [b"\x1b"],
        "arrow": [b"\x1b[A"],
        "F5": [b"\x1b[15~"],
        "F1": [b"\x1bOP"],
        "Ctrl+C": [b"\x03"],
        "Ctrl+S": [b"\x13"],
        "Ctrl+Z": [b"\x1a"],
        "Ctrl+backslash": [b"\x1c"],
        "Ctrl+V": [b"\x16"],
        "Ctrl+D": [b"\x04"],
        "multi-byte UTF-8": ["あ".encode("utf-8")],
        "multi-byte Shift_JIS": ["あ".encode("shift_jis")],
        "arrow split over milliseconds": [b"\x1b", b"[", b"B"],
        "F5 split over milliseconds": [b"\x1b[", b"1", b"5", b"~"],
        "UTF-8 split over milliseconds": [bytes([b]) for b in "あ".encode("utf-8")],
    }

    def test_each_key_ends_the_wait_unechoed_and_wholly_consumed(self):
        for name, pieces in self.KEYS.items():
            with self.subTest(name):
                run = self.start()
                run.reach_key_wait()
                run.type(*pieces, gap=0.005)
                self.assertEqual(run.finish(), 0, run.process.stderr.read())
                self.assertEqual(run.screen, expected_screen(1, b"1\r\n"))
                self.assert_terminal_as_before(run)
                self.assertEqual(run.unread_input(), b"")

    def test_wait_blocks_without_using_the_processor(self):
        run = self.start()
        run.reach_key_wait()
        ticks = run.cpu_ticks()
        time.sleep(0.6)
        self.assertIsNone(run.process.poll())
        self.assertLessEqual(run.cpu_ticks() - ticks, 1)
        run.type(b"x")
        self.assertEqual(run.finish(), 0)

    def test_signals_that_do_not_kill_leave_it_waiting(self):
        run = self.start()
        run.reach_key_wait()
        run.process.send_signal(signal.SIGWINCH)
        run.process.send_signal(signal.SIGSTOP)
        time.sleep(0.1)
        run.process.send_signal(signal.SIGCONT)
        time.sleep(0.3)
        self.assertIsNone(run.process.poll())
        run.wait_for_key_mode()
        run.type(b"x")
        self.assertEqual(run.finish(), 0)
        self.assert_terminal_as_before(run)

    def test_second_number_on_the_menu_line_does_not_end_the_wait(self):
        run = self.start()
        run.reach_key_wait(b"2 3\n")
        time.sleep(0.4)
        self.assertIsNone(run.process.poll())
        run.type(b"q")
        self.assertEqual(run.finish(), 0)
        self.assertEqual(run.screen, expected_screen(2, b"2 3\r\n"))

    def test_keys_typed_before_the_prompt_do_not_end_the_wait(self):
        # Each case has keys typed ahead of the closing prompt; then the run
        # waits there, and only a key pressed after the prompt may end it.
        def second_enter_after_the_number(run):
            run.wait_for_screen(LAST_MENU_LINE)
            run.type(b"1\n\n")

        cases = {
            "second Enter after the number": (None, b"", second_enter_after_the_number),
            "key while a piped run starts": (b"2\n", b"k", lambda run: None),
        }
        for name, (menu_entry, typed_before_start, type_ahead) in cases.items():
            with self.subTest(name), tempfile.TemporaryFile() as menu:
                if menu_entry is not None:
                    menu.write(menu_entry)
                    menu.seek(0)
                run = self.start(menu_file=menu if menu_entry is not None else None,
                                 typed_before_start=typed_before_start)
                type_ahead(run)
                run.wait_for_screen(PROMPT)
                run.wait_for_key_mode()
                time.sleep(0.4)
                self.assertIsNone(run.process.poll(), "the wait took a key typed before its prompt")
                run.type(b"x")
                self.assertEqual(run.finish(), 0)
                self.assert_terminal_as_before(run)
                self.assertEqual(run.unread_input(), b"")

    def test_menu_from_a_file_and_the_key_from_the_terminal(self):
        with tempfile.TemporaryFile() as menu:
            menu.write(b"4\n")
            menu.seek(0)
            run = self.start(menu_file=menu)
            run.wait_for_screen(PROMPT)
            run.wait_for_key_mode()
            time.sleep(0.2)
            self.assertIsNone(run.process.poll())
            run.type(b"k")
            self.assertEqual(run.finish(), 0)
        self.assertEqual(run.screen, expected_screen(4, b""))
        self.assert_terminal_as_before(run)
        self.assertEqual(run.unread_input(), b"")


class SignalTest(TerminalCase):
    def test_fatal_signal_restores_the_terminal_and_kills(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
            with self.subTest(signal.Signals(number).name):
                run = self.start()
                run.reach_key_wait()
                run.process.send_signal(number)
                self.assertEqual(run.finish(), -number)
                self.assert_terminal_as_before(run)

    def test_hang_up_ends_the_wait_promptly(self):
        for ignore_hangup, status in ((False, -signal.SIGHUP), (True, 0)):
            with self.subTest(ignore_hangup=ignore_hangup):
                run = self.start(ignore_hangup=ignore_hangup)
                run.reach_key_wait()
                os.close(run.master)
                self.assertEqual(run.process.wait(timeout=2), status)


class NoTerminalTest(unittest.TestCase):
    def test_without_a_terminal_the_wait_ends_at_once(self):
        started = time.monotonic()
        result = subprocess.run(
            [JANKEN], input=b"1\n", stdout=subprocess.PIPE, start_new_session=True, timeout=10
        )
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.endswith(reference_match.PROMPT))
        self.assertLess(time.monotonic() - started, 2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
