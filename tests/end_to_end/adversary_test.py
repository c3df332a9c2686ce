"""The strategies that plan their hands against a white-box adversary: a
strategy program that replays the strategy's own code on the match's
history, knows every plan it draws from, and plays what does best against
it (tests/adversary/adversary.cpp). Judged with janken-stats' own
interval, at a fixed seed, over 100 matches on either side."""

import csv
import io
import os
import re
import subprocess
import unittest

JANKEN_STATS = os.environ["JANKEN_STATS"]
ADVERSARY = os.environ["ADVERSARY"]
SEED = "1767225600"
PLANNING = ("meta", "ensemble", "iocaine")


def run(enemy, player, matches):
    result = subprocess.run([JANKEN_STATS, "--seed", SEED, "--matches", str(matches), "--jobs", "4", "-f", "csv",
                             "-e", enemy, "-p", player],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    return result, list(csv.DictReader(io.StringIO(result.stdout.decode())))


class AdversaryTest(unittest.TestCase):
    def test_the_replay_is_exact(self):
        # Against a fixed pattern that the strategy learns, its plans are
        # nearly all sure of one hand; a replay that went astray would give
        # a hand it shows no chance, and stop the program. What the
        # adversary expected from the plans is what it got.
        for name in PLANNING:
            with self.subTest(strategy=name):
                result, rows = run(name, "command:%s %s check" % (ADVERSARY, name), 20)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(rows[0]["forfeits"], "0")
                told = re.findall(rb"replayed (\d+) attempts, (\d+) plans sure: gain expected (-?[\d.]+), got (-?\d+)",
                                  result.stderr)
                self.assertTrue(told, result.stderr)
                attempts = sum(int(t[0]) for t in told)
                sure = sum(int(t[1]) for t in told)
                expected = sum(float(t[2]) for t in told)
                got = sum(int(t[3]) for t in told)
                self.assertEqual(attempts, int(rows[0]["attempts"]))
                self.assertGreater(sure, attempts * 9 // 10)
                self.assertLess(abs(expected - got), 0.01 * attempts)

    def test_the_adversary_wins_at_most_55_percent(self):
        # The upper end of the adversary's 95% interval, on either side and
        # whether or not it steers the strategy while it has nothing to gain.
        for name in PLANNING:
            for mode in ("", " steer"):
                adversary = "command:%s %s%s" % (ADVERSARY, name, mode)
                for side in ("player", "enemy"):
                    with self.subTest(strategy=name, mode=mode, side=side):
                        enemy, player = (name, adversary) if side == "player" else (adversary, name)
                        result, rows = run(enemy, player, 100)
                        self.assertEqual(result.returncode, 0, result.stderr)
                        row = rows[0]
                        self.assertEqual(row["forfeits"], "0")
                        if side == "player":
                            highest = 1.0 - float(row["ci95_low"])
                        else:
                            highest = float(row["ci95_high"])
                        self.assertLessEqual(highest, 0.55, row)


if __name__ == "__main__":
    unittest.main()
