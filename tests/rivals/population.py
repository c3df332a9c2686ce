"""The field and the rivals in one round robin: every strategy as the enemy
against every strategy as the player, from janken-stats' CSV. Prints each
enemy's population mean (its share of all its games, an undecided game as
half a win) and, for the strategies named with --watch, every cell they
lose or barely win.

    python3 tests/rivals/population.py --stats build/janken-stats \
        --rivals build/tests/rivals/rivals --watch meta,ensemble
"""

import argparse
import csv
import io
import subprocess
import sys

RIVALS = ["debruijn", "debruijn-shuffled", "debruijn5", "lagged", "lagged1", "rocker", "history", "history-other",
          "frequency-decay", "add-shift", "drift", "switching", "second-guess", "sicilian"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stats", default="build/janken-stats")
    parser.add_argument("--rivals", default="build/tests/rivals/rivals")
    parser.add_argument("--seed", default="1767225600")
    parser.add_argument("--matches", default="100")
    parser.add_argument("--jobs", default="4")
    parser.add_argument("--enemies", default="all", help="the built-in enemies, as --enemy takes them")
    parser.add_argument("--watch", default="meta,ensemble")
    parser.add_argument("--only", default="", help="comma-separated rivals to play, default all")
    parser.add_argument("--no-rival-enemies", action="store_true",
                        help="the rivals play the player side only (quicker; no population mean for them)")
    parser.add_argument("extra", nargs="*", help="more janken-stats options")
    args = parser.parse_args()
    rivals = args.only.split(",") if args.only else RIVALS
    commands = ["command:%s %s" % (args.rivals, name) for name in rivals]
    command = [args.stats, "--seed", args.seed, "--matches", args.matches, "--jobs", args.jobs, "--format", "csv",
               "--enemy", args.enemies, "--player", "all"]
    for item in commands:
        command += ["--player", item]
        if not args.no_rival_enemies:
            command += ["--enemy", item]
    command += args.extra
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode())
        sys.exit(result.returncode)
    rows = list(csv.DictReader(io.StringIO(result.stdout.decode())))
    score = {}
    games = {}
    cells = {}
    for row in rows:
        enemy, player = row["enemy"], row["player"]
        won = int(row["enemy_wins"]) + 0.5 * int(row["undecided_games"])
        score[enemy] = score.get(enemy, 0.0) + won
        games[enemy] = games.get(enemy, 0) + int(row["games"])
        decided = int(row["enemy_wins"]) + int(row["player_wins"])
        cells[(enemy, player)] = (int(row["enemy_wins"]) / decided if decided else 0.5, row["verdict"])
    print("population mean over %d players" % len({row["player"] for row in rows}))
    for enemy in sorted(score, key=lambda e: -score[e] / games[e]):
        print("  %-22s %6.2f%%" % (enemy, 100.0 * score[enemy] / games[enemy]))
    players = list(dict.fromkeys(row["player"] for row in rows))
    for name in args.watch.split(","):
        if not any(e == name for e, _ in cells):
            continue
        print("%s against each player:" % name)
        line = []
        for player in players:
            rate, verdict = cells[(name, player)]
            mark = {"wins": "+", "loses": "-"}.get(verdict, "=")
            line.append("%s %.1f%s" % (player, 100 * rate, mark))
        print("  " + ", ".join(line))


if __name__ == "__main__":
    main()
