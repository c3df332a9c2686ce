"""janken-play as a person plays it: keys at a pseudo-terminal and from a
pipe, the record replayed by janken-stats to the same round results, a
session cut short by Ctrl+C or a hang-up keeping every hand, and the
terminal put back."""

import csv
import io
import os
import re
import signal
import subprocess
import tempfile
import termios
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pseudo_terminal import PseudoTerminal  # noqa: E402

JANKEN_PLAY = os.environ["JANKEN_PLAY"]
JANKEN_STATS = os.environ["JANKEN_STATS"]
PATTERN_EXAMPLE = os.environ["PATTERN_EXAMPLE"]
MISBEHAVING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "programs", "misbehaving.py")
SEED = "1767225600"
PROMPT = "q stops: "
ROUND_LINE = re.compile(r"^Round (\d+): the enemy won (\d+) games?, you won (\d+)\.$", re.M)


def play(keys, *arguments):
    return subprocess.run([JANKEN_PLAY, *arguments], input=keys, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=60)


def session_rounds(screen):
    """The (round, enemy wins, your wins) of a session's round lines."""
    return [tuple(int(n) for n in m) for m in ROUND_LINE.findall(screen.replace("\r", ""))]


def replayed_rounds(case, enemy, record, rounds, games):
    """The same, as janken-stats replays the recorded hands."""
    replay = subprocess.run(
        [JANKEN_STATS, "--replay", SEED, "--enemy", enemy, "--rounds", str(rounds), "--games", str(games),
         "--player", "recorded:" + record, "--format", "csv"],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    case.assertEqual(replay.returncode, 0, replay.stderr)
    return [(int(row["round"]), int(row["enemy_wins"]), int(row["player_wins"]))
            for row in csv.DictReader(io.StringIO(replay.stdout.decode()))]


def recorded_hands(path):
    with open(path) as record:
        return "".join(line.strip() for line in record if not line.startswith("#"))


class PipedSessionTest(unittest.TestCase):
    def test_a_session_shows_both_hands_refuses_an_unknown_key_and_q_ends_with_the_summary(self):
        with tempfile.TemporaryDirectory() as directory:
            record = os.path.join(directory, "hands.txt")
            result = play(b"r x\nsp1q", "-e", "counter-favourite", "-s", SEED, "--record", record, "--explain")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(recorded_hands(record), "rspr")
            with open(record) as text:
                header = text.readline()
            self.assertTrue(header.startswith("# janken-play record: enemy 2 counter-favourite, seed 1767225600, "
                                              "10 rounds of 30 games, "), header)
        screen = result.stdout.decode()
        # The counter-favourite enemy opens with scissors (a tie of zeros goes
        # to paper, which scissors beats), then beats the rock it has seen.
        self.assertIn("You: rock (グー)   Enemy: scissors (チョキ)   You win this game.\n", screen)
        self.assertIn("(why: you had shown this round rock 0, scissors 0, paper 0;", screen)
        self.assertIn("'x' is not a hand: r, s or p (also g, c, p, or 1, 2, 3); q stops.\n", screen)
        self.assertEqual(screen.count("\nYou: "), 4)
        self.assertIn("\nSummary: 0 full rounds, ", screen)
        self.assertIn("Your hands: rock 50.0%, scissors 25.0%, paper 25.0%.\n", screen)
        self.assertEqual(result.stderr, b"")

    def test_input_that_ends_early_says_so_and_still_sums_up(self):
        result = play(b"rrp", "-e", "rock", "-s", SEED)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr.decode(),
                         "janken-play: the input ended before the session did; it ends here.\n")
        # Two draws, then paper beats rock.
        self.assertIn("The enemy won 0 of 1 games: 0.0% (95% interval 0.0-79.3%)", result.stdout.decode())

    def test_the_menu_picks_an_enemy_by_one_key(self):
        for key, label in ((b"3", "3 balanced"), (b"k", "markov"), (b"a", "rock")):
            with self.subTest(key=key):
                result = play(key + b"q", "-s", SEED)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("\nEnemy %s, seed 1767225600 " % label, result.stdout.decode())

    def test_a_closed_output_is_reported_and_the_record_holds_hands_alone(self):
        with tempfile.TemporaryDirectory() as directory:
            record = os.path.join(directory, "r.txt")
            result = subprocess.run([JANKEN_PLAY, "--record", record, "--rounds", "1", "--games", "2"],
                                    input=b"1" + b"r" * 200, stderr=subprocess.PIPE,
                                    preexec_fn=lambda: os.close(1), timeout=60)
            with open(record) as kept:
                lines = kept.read().splitlines()
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertTrue(lines[0].startswith("# janken-play record: enemy 1 random"), lines)
        self.assertEqual([line for line in lines if not line.startswith("#")], ["r"] * (len(lines) - 2))

    def test_help_and_version(self):
        result = play(b"", "--help")
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.decode().startswith("Usage: janken-play [OPTION]...\n"))
        self.assertIn("--record=FILE", result.stdout.decode())
        result = play(b"", "--version")
        self.assertEqual((result.returncode, result.stdout.decode()[:12]), (0, "janken-play "))

    def test_bad_command_lines_are_refused(self):
        cases = [
            (["--enemy", "all"], "janken-play: --enemy: 'all' names more than one enemy; one is played (see --help)\n"),
            (["--enemy", "nobody"], "janken-play: --enemy: 'nobody' is not a strategy; known: "),
            (["--rounds", "0"], "janken-play: --rounds: '0' is not a count from 1 to 100 (see --help)\n"),
            (["--seed", "-1"], "janken-play: --seed: '-1' is not a clock second from 0 to 4294967295 (see --help)\n"),
            (["--record", "/nonexistent/dir/hands.txt", "-e", "1"], "janken-play: --record: cannot write "),
            (["stray"], "janken-play: 'stray': no arguments are taken, only options (see --help)\n"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                result = play(b"", *arguments)
                self.assertEqual(result.returncode, 2)
                self.assertTrue(result.stderr.decode().startswith(message), result.stderr)


class ReplayTest(unittest.TestCase):
    ENEMIES = ["1", "2", "3", "4", "5", "biased", "beat-last", "switch", "win-stay-lose-shift", "markov"]
    # A person's hands with habits: a rock-heavy cycle and some repeats.
    KEYS = b"rrsprpgrc1s3pprrspsrrpcrs2rrpsr" * 4

    def test_the_record_replayed_by_janken_stats_gives_the_sessions_round_results(self):
        for enemy in self.ENEMIES:
            with self.subTest(enemy=enemy), tempfile.TemporaryDirectory() as directory:
                record = os.path.join(directory, "hands.txt")
                session = play(self.KEYS, "-e", enemy, "-s", SEED, "--rounds", "3", "--games", "7",
                               "--record", record)
                self.assertEqual(session.returncode, 0, session.stderr)
                rounds = session_rounds(session.stdout.decode())
                self.assertEqual([r[0] for r in rounds], [1, 2, 3])
                self.assertEqual(replayed_rounds(self, enemy, record, 3, 7), rounds)


def processes_with(marker):
    """The command lines of running processes that hold `marker`."""
    found = []
    for pid in os.listdir("/proc"):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                words = cmdline.read().split(b"\0")
        except OSError:
            continue
        if marker.encode() in words:
            found.append(words)
    return found


class ProgramEnemyTest(unittest.TestCase):
    """A strategy program as the enemy: played, replayed, and ended with the
    session however the session ends."""

    def test_a_program_enemy_plays_and_its_session_replays(self):
        enemy = "command:" + PATTERN_EXAMPLE
        with tempfile.TemporaryDirectory() as directory:
            record = os.path.join(directory, "hands.txt")
            session = play(ReplayTest.KEYS, "-e", enemy, "-s", SEED, "--rounds", "3", "--games", "7",
                           "--record", record, "--explain")
            self.assertEqual(session.returncode, 0, session.stderr)
            screen = session.stdout.decode()
            self.assertIn("(why: its program chose ", screen)
            rounds = session_rounds(screen)
            self.assertEqual([r[0] for r in rounds], [1, 2, 3])
            self.assertEqual(replayed_rounds(self, enemy, record, 3, 7), rounds)

    def test_a_program_that_fails_ends_the_session_with_status_3_and_keeps_the_record(self):
        cases = [
            # (command, keys, hands kept, what stderr says)
            ("command:true", b"rsp", "", "failed at attempt 1: "),
            ("command:%s %s wrong-word" % (sys.executable, MISBEHAVING), b"rrrrrrr", "rrrrr",
             "failed at attempt 5: "),
        ]
        for enemy, keys, kept, message in cases:
            with self.subTest(enemy=enemy), tempfile.TemporaryDirectory() as directory:
                record = os.path.join(directory, "hands.txt")
                session = play(keys, "-e", enemy, "-s", SEED, "--record", record)
                self.assertEqual(session.returncode, 3, session.stderr)
                self.assertIn(message, session.stderr.decode())
                self.assertIn("the session ends here.\n", session.stderr.decode())
                self.assertIn("\nSummary: 0 full rounds, ", session.stdout.decode())
                self.assertEqual(recorded_hands(record), kept)

    def test_ctrl_c_at_the_terminal_ends_a_stubborn_program_too(self):
        marker = "janken-play-stubborn-%d" % os.getpid()
        session = PlayTerminal("-e", "command:%s %s stubborn - %s" % (sys.executable, MISBEHAVING, marker),
                               "-s", SEED)
        self.addCleanup(session.close)
        session.wait_for(PROMPT)
        session.press(b"r", 2)
        self.assertTrue(processes_with(marker))
        os.write(session.master, b"\x03")
        self.assertEqual(session.finish(), -signal.SIGINT)
        self.assertEqual(termios.tcgetattr(session.terminal), session.settings_before)
        deadline = time.monotonic() + 5
        while processes_with(marker) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(processes_with(marker), [])


class PlayTerminal(PseudoTerminal):
    """janken-play at its own pseudo-terminal."""

    def __init__(self, *arguments):
        super().__init__([JANKEN_PLAY, *arguments])

    def wait_for(self, text, count=1, timeout=10):
        deadline = time.monotonic() + timeout
        while self.screen.decode(errors="replace").count(text) < count:
            if time.monotonic() > deadline:
                raise AssertionError("never saw %r %d times: %r" % (text, count, self.screen))
            self.read_screen(0.05)

    def press(self, key, prompts_after):
        os.write(self.master, key)
        self.wait_for(PROMPT, prompts_after)

    def finish(self, timeout=10):
        self.process.wait(timeout=timeout)
        self.read_screen(0.2)
        return self.process.returncode


class TerminalSessionTest(unittest.TestCase):
    def play_keys(self, keys, last):
        """Presses each of `keys` at a fresh session of least-two, then `last`,
        or hangs the terminal up when `last` is None. Returns the session,
        its exit status and the hands of its record."""
        with tempfile.TemporaryDirectory() as directory:
            record = os.path.join(directory, "hands.txt")
            session = PlayTerminal("-e", "least-two", "-s", SEED, "--record", record)
            self.addCleanup(session.close)
            session.wait_for(PROMPT)
            lflag = termios.tcgetattr(session.terminal)[3]
            self.assertFalse(lflag & (termios.ECHO | termios.ICANON))
            for n, key in enumerate(keys):
                session.press(key, n + 2)
            if last is None:
                # The terminal goes away, as when its window is closed.
                os.close(session.master)
            else:
                os.write(session.master, last)
            status = session.finish()
            return session, status, recorded_hands(record)

    def test_keys_without_enter_and_without_echo_and_q_restores_the_terminal(self):
        session, status, hands = self.play_keys([b"r", b"z", b"c"], b"q")
        self.assertEqual((status, hands), (0, "rs"))
        screen = session.screen.decode()
        self.assertNotIn("z", screen.split("q stops: ")[2][:1])  # no echo of the key
        self.assertIn("'z' is not a hand", screen)
        self.assertIn("You: scissors (チョキ)", screen)
        self.assertIn("Summary: ", screen)
        self.assertEqual(termios.tcgetattr(session.terminal), session.settings_before)

    def test_an_arrow_key_is_refused_and_esc_alone_ends_the_session(self):
        session, status, hands = self.play_keys([b"p", b"\x1b[A"], b"\x1b")
        self.assertEqual((status, hands), (0, "p"))
        screen = session.screen.decode()
        self.assertIn("That key is not a hand", screen)
        self.assertIn("Summary: 0 full rounds, ", screen)

    def test_ctrl_c_mid_round_keeps_every_hand_and_restores_the_terminal(self):
        session, status, hands = self.play_keys([b"r", b"p", b"s", b"r", b"r"], b"\x03")
        self.assertEqual((status, hands), (-signal.SIGINT, "rpsrr"))
        self.assertEqual(termios.tcgetattr(session.terminal), session.settings_before)

    def test_a_whole_session_at_the_terminal_replays_to_its_rounds(self):
        with tempfile.TemporaryDirectory() as directory:
            record = os.path.join(directory, "hands.txt")
            session = PlayTerminal("-e", "counter-favourite", "-s", SEED, "--rounds", "2", "--games", "3",
                                   "--record", record)
            self.addCleanup(session.close)
            session.wait_for(PROMPT)
            # Keys one at a time, as a person presses them, until the match ends.
            for n, key in enumerate(b"rspgcp123rspgcp123rspgcp123"):
                os.write(session.master, bytes([key]))
                deadline = time.monotonic() + 10
                while session.screen.decode().count(PROMPT) < n + 2 and session.process.poll() is None:
                    self.assertLess(time.monotonic(), deadline, session.screen)
                    session.read_screen(0.02)
                if session.process.poll() is not None:
                    break
            self.assertEqual(session.finish(), 0)
            rounds = session_rounds(session.screen.decode())
            self.assertEqual([r[0] for r in rounds], [1, 2])
            self.assertEqual(replayed_rounds(self, "counter-favourite", record, 2, 3), rounds)
        self.assertEqual(termios.tcgetattr(session.terminal), session.settings_before)

    def test_a_hang_up_mid_round_keeps_every_hand(self):
        session, status, hands = self.play_keys([b"s", b"s", b"p", b"r"], None)
        self.assertIn(status, (-signal.SIGHUP, 0))
        self.assertEqual(hands, "sspr")


if __name__ == "__main__":
    unittest.main()
