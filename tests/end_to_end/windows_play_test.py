"""janken-play.exe under wine with its keys piped: the session in UTF-8,
its record written, and the record replayed by janken-stats.exe to the
same round results."""

import csv
import io
import os
import re
import subprocess
import tempfile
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
            status, screen, errors = run(JANKEN_PLAY, "-e", "least-two", "-s", "1767225600", "--rounds", "2",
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


if __name__ == "__main__":
    unittest.main()
