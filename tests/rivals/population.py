"""The field and the rivals in one round robin, from janken-stats' CSV:
every strategy as the enemy against every other as the player. Prints
each enemy's population mean (its share of all its games, an undecided
game as half a win; in a fixed-throw form its share of the throws' points,
a draw half a point; over every player but itself: two copies of a
deterministic rival would meet each other's hand for ever) and, for the
strategies named with --watch, every cell.

    python3 tests/rivals/population.py --stats build/janken-stats \\
        --rivals build/tests/rivals/rivals --watch meta,ensemble,iocaine -- --form throws:1000
"""

import argparse
import csv
import io
import subprocess
import sys

RIVALS = ["debruijn", "debruijn-shuffled", "debruijn5", "lagged", "lagged1", "rocker", "history", "history-other",
          "frequency-decay", "add-shift", "drift", "switching", "second-guess", "sicilian"]


def run(args, enemies, players):
    command = [args.stats, "--seed", args.seed, "--matches", args.matches, "--jobs", args.jobs, "--format", "csv"]
    for item in enemies:
        command += ["--enemy", item]
    for item in players:
        command += ["--player", item]
    command += args.extra
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode())
        sys.exit(result.returncode)
    return list(csv.DictReader(io.StringIO(result.stdout.decode())))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stats", default="build/janken-stats")
    parser.add_argument("--rivals", default="build/tests/rivals/rivals")
    parser.add_argument("--seed", default="1767225600")
    parser.add_argument("--matches", default="100")
    parser.add_argument("--jobs", default="4")
    parser.add_argument("--watch", default="meta,ensemble,iocaine")
    parser.add_argument("--only", default="", help="comma-separated rivals to play, default all")
    parser.add_argument("--no-rival-enemies", action="store_true",
                        help="the rivals play the player side only (quicker; no population mean for them)")
    parser.add_argument("extra", nargs="*", help="more janken-stats options, after --")
    args = parser.parse_args()
    rivals = args.only.split(",") if args.only else RIVALS
    command = {name: "command:%s %s" % (args.rivals, name) for name in rivals}
    rows = run(args, ["all"], ["all"] + [command[name] for name in rivals])
    if not args.no_rival_enemies:
        for name in rivals:
            others = [command[other] for other in rivals if other != name]
            rows += run(args, [command[name]], ["all"] + others)
    score = {}
    games = {}
    cells = {}
    for row in rows:
        enemy, player = row["enemy"], row["player"]
        decided = int(row["enemy_wins"]) + int(row["player_wins"])
        cells[(enemy, player)] = (int(row["enemy_wins"]) / decided if decided else 0.5, row["verdict"])
        if enemy == player:
            continue
        throws = "throws" in row
        halves = int(row["draws"]) if throws else int(row["undecided_games"])
        score[enemy] = score.get(enemy, 0.0) + int(row["enemy_wins"]) + 0.5 * halves
        games[enemy] = games.get(enemy, 0) + int(row["throws" if throws else "games"])
    players = list(dict.fromkeys(row["player"] for row in rows))
    print("population mean over the %d players, each enemy's own pairing left out" % len(players))
    for rank, enemy in enumerate(sorted(score, key=lambda e: -score[e] / games[e]), 1):
        print("  %2d  %-22s %6.2f%%" % (rank, enemy, 100.0 * score[enemy] / games[enemy]))
    for name in args.watch.split(","):
        if not any(e == name for e, _ in cells):
            continue
        print("%s against each player:" % name)
        line = []
        for player in players:
            if (name, player) in cells:
                rate, verdict = cells[(name, player)]
                mark = {"wins": "+", "loses": "-"}.get(verdict, "=")
                line.append("%s %.1f%s" % (player, 100 * rate, mark))
        print("  " + ", ".join(line))
        line = []
        for enemy in score:
            if (enemy, name) in cells and enemy != name:
                rate, verdict = cells[(enemy, name)]
                mark = {"wins": "+", "loses": "-"}.get(verdict, "=")
                line.append("%s %.1f%s" % (enemy, 100 * rate, mark))
        print("%s as the player, each enemy's rate:" % name)
        print("  " + ", ".join(line))


if __name__ == "__main__":
    main()
