"""janken-stats' match forms and round robins, from the outside: a fixed-
throw match plays its throws and scores wins less losses, the kaggle form
decides a match by 20, the draw cap ends a locked game, and the figures of
a population, worked out again here from the run's own rows, agree with
those it prints."""

import csv
import io
import itertools
import math
import os
import subprocess
import unittest

JANKEN_STATS = os.environ["JANKEN_STATS"]
SEED = "1767225600"


def stats(*arguments, status=0):
    result = subprocess.run([JANKEN_STATS, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=300)
    assert result.returncode == status, result.stderr
    return result


def csv_rows(data):
    return list(csv.DictReader(io.StringIO(data.decode("utf-8"))))


class FixedThrowTest(unittest.TestCase):
    RUN = ["--seed", SEED, "-e", "1,3,rotate,markov,meta", "-p", "rock,beat-last,switch", "-m", "25"]

    def test_every_match_plays_its_throws_and_scores_wins_less_losses(self):
        for form, throws in (("throws:300", 300), ("throws", 1000), ("kaggle", 1000)):
            with self.subTest(form=form):
                matches = csv_rows(stats(*self.RUN, "--form", form, "--per-match", "-f", "csv").stdout)
                pairings = csv_rows(stats(*self.RUN, "--form", form, "-f", "csv").stdout)
                self.assertEqual(len(matches), 25 * len(pairings))
                for pairing in pairings:
                    mine = [m for m in matches if (m["enemy"], m["player"]) == (pairing["enemy"], pairing["player"])]
                    wins = [int(m["enemy_wins"]) for m in mine]
                    losses = [int(m["player_wins"]) for m in mine]
                    for m in mine:
                        self.assertEqual(int(m["enemy_wins"]) + int(m["player_wins"]) + int(m["draws"]), throws)
                        self.assertEqual(int(m["score"]), int(m["enemy_wins"]) - int(m["player_wins"]))
                    if form == "kaggle":
                        results = [1 if w - l >= 20 else -1 if l - w >= 20 else 0 for w, l in zip(wins, losses)]
                        self.assertEqual([m["result"] for m in mine],
                                         [{1: "win", 0: "tie", -1: "loss"}[r] for r in results])
                        unit = 1
                    else:
                        results = [w - l for w, l in zip(wins, losses)]
                        unit = throws
                    self.assertEqual(int(pairing["throws"]), 25 * throws)
                    self.assertEqual(int(pairing["enemy_wins"]), sum(wins))
                    self.assertEqual(int(pairing["match_scores"]), sum(results))
                    self.assertEqual(int(pairing["match_scores_squared"]), sum(r * r for r in results))
                    mean = sum(results) / 25
                    self.assertAlmostEqual(float(pairing["score"]), mean / unit, places=12)
                    sd = math.sqrt(sum((r - mean) ** 2 for r in results) / 24)
                    self.assertAlmostEqual(float(pairing["standard_error"]), sd / math.sqrt(25) / unit, places=12)
                    low, high = float(pairing["ci95_low"]), float(pairing["ci95_high"])
                    self.assertLessEqual(low, float(pairing["score"]))
                    self.assertGreaterEqual(high, float(pairing["score"]))
                    # The verdict, its p-value's side of 0.05, the interval's of 0.
                    unadjusted = pairing["verdict_unadjusted"]
                    if int(pairing["enemy_wins"]) + int(pairing["player_wins"]) == 0:
                        self.assertEqual(unadjusted, "none")
                    elif low > 0:
                        self.assertEqual(unadjusted, "wins")
                    elif high < 0:
                        self.assertEqual(unadjusted, "loses")
                    else:
                        self.assertEqual(unadjusted, "even")

    def test_a_replay_is_the_match_its_row_shows(self):
        rows = csv_rows(stats(*self.RUN, "--form", "kaggle", "--per-match", "-f", "csv").stdout)
        row = next(r for r in rows if r["enemy"] == "markov" and r["player"] == "switch" and r["match"] == "7")
        replay = stats("--replay", row["second"], "-e", "markov", "-p", "switch", "--form", "kaggle",
                       "-f", "table").stdout.decode()
        self.assertIn("1000 throws in Kaggle's form:", replay)
        draws = int(row["draws"])
        score = int(row["score"])
        self.assertIn("the enemy won %s throws, lost %s, drew %d: a score of %s, a %s" % (
            row["enemy_wins"], row["player_wins"], draws, "%+d" % score if score else "0", row["result"]), replay)
        # Counted in words as they read: one throw, a score of nothing.
        one = stats("--replay", "5", "-e", "counter-favourite", "-p", "rock", "--form", "throws:1",
                    "-f", "table").stdout.decode()
        self.assertIn(", 1 throw:\n", one)
        self.assertRegex(one, r"the enemy won [01] throws?, lost [01], drew [01]: a score of ")
        self.assertIn("the enemy won 0 throws, lost 0, drew 3: a score of 0\n",
                      stats("--replay", "5", "-e", "rock", "-p", "rock", "--form", "throws:3", "-f", "table").stdout.decode())
        self.assertIn(", 1 round of 2 games:\n",
                      stats("--replay", "5", "-e", "1", "--rounds", "1", "--games", "2", "-f", "table").stdout.decode())

    def test_janken_s_own_form_is_the_default_byte_for_byte(self):
        for output in ("csv", "table"):
            with self.subTest(output=output):
                self.assertEqual(stats(*self.RUN, "--form", "decisive", "-f", output).stdout,
                                 stats(*self.RUN, "-f", output).stdout)

    def test_fixed_hands_against_each_other_all_draw_and_have_no_verdict(self):
        row = csv_rows(stats("-e", "rock", "-p", "rock", "-m", "3", "--form", "throws:10", "-f", "csv").stdout)[0]
        self.assertEqual((row["throws"], row["draws"], row["score"], row["verdict"]), ("30", "30", "0", "none"))
        # A match of draws scores 0, as the rows say: its cell shows that
        # score, with no mark, where a decisive match of draws has none.
        table = stats("-e", "rock,paper", "-p", "rock,scissors", "-m", "3", "--form", "throws:10",
                      "-f", "table").stdout.decode()
        rock_row = next(line for line in table.splitlines() if line.startswith("rock "))
        self.assertEqual(rock_row.split()[1:], ["0.0", "*", "1000.0+*"], table)
        self.assertIn("over the table's 3 cells with a throw won or lost", " ".join(table.split()))
        decisive = stats("-e", "rock", "-p", "rock,scissors", "-m", "3", "--draw-cap", "5", "-f", "table").stdout
        self.assertIn(" -- ", decisive.decode())

    def test_the_draw_cap_ends_a_locked_game_and_the_run_says_so_once(self):
        result = stats("-e", "rock,paper", "-p", "rock", "-m", "3", "--rounds", "1", "--games", "2",
                       "--draw-cap", "5", "-f", "csv")
        rock, paper = csv_rows(result.stdout)
        self.assertEqual((rock["undecided_games"], rock["attempts"], rock["draw_cap"]), ("6", "30", "5"))
        self.assertEqual((paper["undecided_games"], paper["attempts"]), ("0", "6"))
        lines = result.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("janken-stats: 1 pairing locked in draws, games ending undecided "
                                            "after 5 drawn attempts: rock against rock (6 undecided games"), lines)
        self.assertIn("--form throws:1000", lines[0])
        self.assertIn("a --draw-cap below 5 ends them sooner", lines[0])
        at_default = stats("-e", "rock", "-p", "rock", "-m", "1", "--rounds", "1", "--games", "1", "-f", "csv")
        self.assertIn("; --draw-cap N ends such games sooner", at_default.stderr.decode())
        # Repeating the run repeats its draw cap.
        table = stats("-e", "rock", "-p", "rock", "-m", "3", "--draw-cap", "5", "-f", "table").stdout.decode()
        self.assertIn("repeat with --seed", table)
        self.assertIn("--draw-cap 5.", table)


def population_of(pairing_rows, form):
    """The figures of the population, worked out from the pairings' rows
    alone: each side's share of the points (a draw or an undecided game
    half), both seats together, per 100 games, 1000 throws or 100 matches."""
    share = {}
    for row in pairing_rows:
        if form == "decisive":
            points = 2 * int(row["enemy_wins"]) + int(row["undecided_games"])
            total = 2 * (int(row["games"]) + int(row["undecided_games"]))
        elif form == "kaggle":
            points = int(row["match_scores"]) + int(row["matches"])
            total = 2 * int(row["matches"])
        else:
            points = int(row["enemy_wins"]) - int(row["player_wins"]) + int(row["throws"])
            total = 2 * int(row["throws"])
        share[row["enemy"], row["player"]] = points / total
    names = sorted({player for _, player in share})
    scale = 1000 if form.startswith("throws") else 100
    v = {(i, j): scale * (share[i, j] - share[j, i]) for i in names for j in names}
    figures = {}
    for i in names:
        returned = sum(v[i, j] for j in names) / len(names)
        worst = max(-v[i, j] for j in names)
        figures[i] = {"return": returned, "exploitability": max(0.0, worst), "aggregate": returned - max(0.0, worst)}
    dominance = sum(1 for i in names for k in names if i != k and all(v[i, j] > v[k, j] for j in names))
    cycles = sum(1 for a, b, c in itertools.combinations(names, 3)
                 if (v[a, b] > 0 and v[b, c] > 0 and v[c, a] > 0) or (v[b, a] > 0 and v[c, b] > 0 and v[a, c] > 0))
    return figures, dominance, cycles, len(names)


class PopulationTest(unittest.TestCase):
    def test_the_figures_agree_with_their_own_working_from_the_pairings_rows(self):
        runs = [
            (["--round-robin", "all", "-m", "30"], "decisive"),
            (["--round-robin", "rock,paper,scissors,rotate,beat-last,markov,meta,ensemble", "-m", "20",
              "--form", "throws:400"], "throws:400"),
            (["--round-robin", "rotate,beat-last,switch,markov,biased", "-m", "30", "--form", "kaggle"], "kaggle"),
        ]
        for run, form in runs:
            with self.subTest(form=form):
                pairings = csv_rows(stats("--seed", SEED, *run, "-f", "csv").stdout)
                strategies = csv_rows(stats("--seed", SEED, *run, "--per-strategy", "-f", "csv").stdout)
                figures, dominance, cycles, size = population_of(pairings, form)
                self.assertEqual(len(strategies), size)
                for row in strategies:
                    mine = figures[row["strategy"]]
                    for name in ("return", "exploitability", "aggregate"):
                        self.assertAlmostEqual(float(row[name]), mine[name], delta=1e-9, msg=(row["strategy"], name))
                        low, high = float(row[name + "_ci95_low"]), float(row[name + "_ci95_high"])
                        self.assertLessEqual(low, high)
                    self.assertEqual(int(row["dominance_pairs"]), dominance)
                    self.assertEqual(int(row["cyclic_triads"]), cycles)
                    self.assertEqual(int(row["triples"]), size * (size - 1) * (size - 2) // 6)
                # Ranked by aggregate.
                aggregates = [float(row["aggregate"]) for row in strategies]
                self.assertEqual(aggregates, sorted(aggregates, reverse=True))

    def test_a_cross_table_with_the_field_on_both_sides_has_the_same_population(self):
        """The 15 strategies on both sides make the round robin's population,
        with its figures and Nash average; the enemy types that sit in the
        enemy seat alone get rows of their own, rated with the rest and
        outside the population."""
        # The enemy side's random is enemy type 1, which draws as the player does.
        cross = csv_rows(stats("--seed", SEED, "-e", "all", "-p", "all", "-m", "15", "--per-strategy",
                               "-f", "csv").stdout)
        robin = csv_rows(stats("--seed", SEED, "--round-robin", "all", "-m", "15", "--per-strategy",
                               "-f", "csv").stdout)
        self.assertEqual(len(robin), 15)
        self.assertEqual(len(cross), 19)
        # Whatever the ratings say, the population's own figures are the round robin's.
        population = [name for name in robin[0] if not name.startswith(("elo", "rat"))]
        self.assertIn("nash_average", population)
        self.assertEqual([{k: row[k] for k in population} for row in cross[:15]],
                         [{k: row[k] for k in population} for row in robin])
        outside = cross[15:]
        self.assertEqual(sorted(row["strategy"] for row in outside),
                         ["2 counter-favourite", "3 balanced", "4 shuffled", "5 least-two"])
        for row in outside:
            self.assertEqual(row["in_population"], "no")
            self.assertEqual([row[k] for k in ("population", "aggregate", "rank_best", "nash", "nash_average")],
                             [""] * 5)
            self.assertEqual(row["ratings"], "fitted")
            self.assertEqual(int(row["rated_strategies"]), 19)
        # The others after the population, by their rating.
        elo = [float(row["elo"]) for row in outside]
        self.assertEqual(elo, sorted(elo, reverse=True))
        # Anchored at the mean of all 19.
        self.assertAlmostEqual(sum(float(row["elo"]) for row in cross), 0.0, delta=1e-9)

    def test_the_table_ranks_the_population_and_names_each_worst_case(self):
        table = stats("--seed", SEED, "--round-robin", "rock,paper,scissors,meta", "-m", "20",
                      "-f", "table").stdout.decode()
        self.assertIn("The population: the 4 strategies on both sides", table)
        self.assertNotIn("Ranked by the field mean", table)
        ranked = [line.split()[1] for line in table.splitlines() if line[:5].strip().replace("-", "").isdigit()]
        self.assertEqual(ranked[0], "meta")
        self.assertIn("worst against paper", table)  # rock's
        self.assertIn("Cycles: 25.0% of the 4 triples", table)


if __name__ == "__main__":
    unittest.main(verbosity=2)
