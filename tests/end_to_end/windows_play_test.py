"""janken-play.exe under wine with its keys piped: the session in UTF-8,
its record written, and the record replayed by janken-stats.exe to the
same round results; and at a console (a pseudo-terminal that wine turns
into one), keys pressed one at a time."""

import csv
import io
import os
import pty
import re
import select
import subprocess
import tempfile
import time
import unittest

JANKEN_PLAY = os.environ["JANKEN_PLAY"]
JANKEN_STATS = os.environ["JANKEN_STATS"]
WINE = os.environ["WINE"]
ROUND_LINE = re.compile(r"^Round (\d+): the enemy won (\d+) games?, you won (\d+)\.$", re.M)


def run(program, *arguments, keys=b"", cwd=None):
    env = dict(os.environ, WINEDEBUG="-all")
    result = subprocess.run([WINE, program, *arguments], input=keys, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env, cwd=cwd, start_new_session=True, timeout=240)
    return result.returncode, result.stdout.decode("utf-8").replace("\r\n", "\n"), result.stderr.decode()


class WindowsPlayTest(unittest.TestCase):
    def test_a_piped_session_records_hands_that_replay_to_its_rounds(self):
        with tempfile.TemporaryDirectory() as directory:
            status, screen, errors = run(JANKEN_PLAY, "-e", "least-two", "--replay", "1767225600", "--rounds", "2",
                                         "--games", "4", "--record", "hands.txt",
                                         keys=b"rspprrsgc1p2r3sprrsp" * 2, cwd=directory)
            self.assertEqual(status, 0, errors)
            self.assertIn("You: rock (グー)   Enemy: ", screen)
            rounds = [tuple(int(n) for n in m) for m in ROUND_LINE.findall(screen)]
            self.assertEqual([r[0] for r in rounds], [1, 2])
            status, replay, errors = run(JANKEN_STATS, "--replay", "1767225600", "--enemy", "least-two", "--rounds",
                                         "2", "--games", "4", "--player", "recorded:hands.txt", "--format", "csv",
                                         cwd=directory)
            self.assertEqual(status, 0, errors)
        replayed = [(int(row["round"]), int(row["enemy_wins"]), int(row["player_wins"]))
                    for row in csv.DictReader(io.StringIO(replay))]
        self.assertEqual(replayed, rounds)

    def test_keys_pressed_at_a_console(self):
        with tempfile.TemporaryDirectory() as directory:
            main, terminal = pty.openpty()
            process = subprocess.Popen(
                [WINE, JANKEN_PLAY, "-e", "counter-favourite", "--replay", "1767225600", "--rounds", "1", "--games",
                 "3", "--record", "hands.txt"],
                stdin=terminal, stdout=terminal, stderr=terminal, cwd=directory,
                env=dict(os.environ, WINEDEBUG="-all"), start_new_session=True)
            os.close(terminal)
            screen = b""

            def read_until(text, timeout=60):
                nonlocal screen
                deadline = time.monotonic() + timeout
                while text not in screen and time.monotonic() < deadline:
                    ready, _, _ = select.select([main], [], [], 0.05)
                    if ready:
                        try:
                            screen += os.read(main, 65536)
                        except OSError:
                            return

            try:
                read_until(b"q stops: ")
                for key, shown in ((b"r", b"You win this game."), (b"x", b"'x' is not a hand"),
                                   (b"s", "You: scissors (チョキ)".encode())):
                    os.write(main, key)
                    read_until(shown)
                os.write(main, b"q")
                read_until(b"Your hands are in hands.txt")
                process.wait(timeout=60)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
                os.close(main)
            with open(os.path.join(directory, "hands.txt")) as record:
                hands = "".join(line.strip() for line in record if not line.startswith("#"))
        self.assertEqual(process.returncode, 0)
        self.assertEqual(hands, "rs")
        # The console shows the Japanese hand names as they are.
        self.assertIn("You: rock (グー)".encode(), screen)
        self.assertIn(b"Summary: ", screen)


if __name__ == "__main__":
    unittest.main()
