"""meta and ensemble against the whole field, on both sides, in the
cross-table at the seed of docs/statistics.md's sample: the verdicts they were built to earn."""

import csv
import io
import os
import subprocess
import unittest

JANKEN_STATS = os.environ["JANKEN_STATS"]
SEED = "1767225600"
LEARNING = ("meta", "ensemble")
# The enemy types that follow the player's habits, which a strategy that
# learns must exploit as the player.
HABITUAL_TYPES = ("counter-favourite", "shuffled", "least-two")


def rate(row):
    """The enemy's share of the decided games, from the counts."""
    wins = int(row["enemy_wins"])
    return wins / (wins + int(row["player_wins"]))


class LearningStrategiesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        result = subprocess.run([JANKEN_STATS, "--seed", SEED, "-e", "all", "-p", "all", "-f", "csv"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
        assert result.returncode == 0, result.stderr
        rows = list(csv.DictReader(io.StringIO(result.stdout.decode())))
        cls.cells = {(row["enemy"], row["player"]): row for row in rows}
        cls.enemies = list(dict.fromkeys(row["enemy"] for row in rows))
        cls.players = list(dict.fromkeys(row["player"] for row in rows))

    def test_both_play_on_both_sides_of_the_whole_field(self):
        for name in LEARNING:
            self.assertIn(name, self.enemies)
            self.assertIn(name, self.players)
        self.assertEqual(len(self.cells), len(self.enemies) * len(self.players))

    def test_as_the_enemy_each_wins_nine_games_in_ten_against_the_field_it_was_built_to_beat(self):
        # Against themselves and each other they are even by symmetry, so
        # the mean over the whole field is taken without those two cells.
        others = [p for p in self.players if p not in LEARNING]
        for name in LEARNING:
            mean = sum(rate(self.cells[(name, p)]) for p in others) / len(others)
            self.assertGreaterEqual(mean, 0.90, name)

    def test_as_the_enemy_they_rank_first_and_second_over_the_whole_field(self):
        # As the table ranks them: the mean over the cells with a decided game.
        means = {}
        for enemy in self.enemies:
            decided = [self.cells[(enemy, p)] for p in self.players if self.cells[(enemy, p)]["games"] != "0"]
            means[enemy] = sum(rate(row) for row in decided) / len(decided)
        ranked = sorted(means, key=means.get, reverse=True)
        self.assertEqual(set(ranked[:2]), set(LEARNING), means)

    def test_as_the_enemy_neither_loses_a_cell_but_by_chance_against_an_equal(self):
        # A pairing of two equals is even, but at 95% about one even cell
        # in twenty shows a verdict by chance, as random against random does
        # in the table of docs/statistics.md; such a cell must still lie within a point
        # of one half.
        for name in LEARNING:
            for player in self.players:
                row = self.cells[(name, player)]
                if player in LEARNING:
                    self.assertLess(abs(rate(row) - 0.5), 0.01, (name, player))
                else:
                    self.assertNotEqual(row["verdict"], "loses", (name, player))

    def test_as_the_player_no_enemy_wins_and_the_habitual_types_lose_clearly(self):
        for name in LEARNING:
            for enemy in self.enemies:
                self.assertNotEqual(self.cells[(enemy, name)]["verdict"], "wins", (enemy, name))
            for enemy in HABITUAL_TYPES:
                self.assertLessEqual(rate(self.cells[(enemy, name)]), 0.40, (enemy, name))

    def test_each_beats_markov_head_to_head_on_either_side(self):
        for name in LEARNING:
            self.assertGreaterEqual(rate(self.cells[(name, "markov")]), 0.60, name)
            self.assertLessEqual(rate(self.cells[("markov", name)]), 0.40, name)

    def test_no_game_against_them_is_left_undecided(self):
        for (enemy, player), row in self.cells.items():
            if enemy in LEARNING or player in LEARNING:
                self.assertEqual(row["undecided_games"], "0", (enemy, player))


if __name__ == "__main__":
    unittest.main()
