"""janken-play as a person plays it: keys at a pseudo-terminal and from a
pipe, the record replayed by janken-stats to the same round results, a
session cut short by Ctrl+C or a hang-up keeping every hand, and the
terminal put back."""

import csv
import io
import os
import re
import shlex
import signal
import subprocess
import tempfile
import termios
import sys
import time
import unicodedata
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from processes import processes_with  # noqa: E402
from pseudo_terminal import PseudoTerminal  # noqa: E402

JANKEN_PLAY = os.environ["JANKEN_PLAY"]
JANKEN_STATS = os.environ["JANKEN_STATS"]
PATTERN_EXAMPLE = os.environ["PATTERN_EXAMPLE"]
MISBEHAVING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "programs", "misbehaving.py")
SEED = "1767225600"
PROMPT = "q stops: "
ROUND_LINE = re.compile(r"^Round (\d+): the enemy won (\d+) games?, you won (\d+)\.$", re.M)


BUILT = os.path.dirname(os.path.abspath(JANKEN_STATS))
# The commands janken-play writes name the programs as installed, on PATH.
WITH_PROGRAMS = dict(os.environ, PATH=BUILT + os.pathsep + os.path.dirname(os.path.abspath(JANKEN_PLAY)) +
                     os.pathsep + os.environ.get("PATH", ""))


def play(keys, *arguments, cwd=None):
    return subprocess.run([JANKEN_PLAY, *arguments], input=keys, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=60, cwd=cwd)


def run_by_shell(command, cwd):
    """The rounds janken-stats prints as csv for `command`, pasted into sh."""
    result = subprocess.run(["/bin/sh", "-c", command], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            cwd=cwd, env=WITH_PROGRAMS, timeout=60)
    if result.returncode != 0:
        raise AssertionError("%r failed: %r" % (command, result.stderr))
    return [(int(row["round"]), int(row["enemy_wins"]), int(row["player_wins"]))
            for row in csv.DictReader(io.StringIO(result.stdout.decode()))]


def record_lines(path):
    with open(path) as record:
        return [line.rstrip("\n") for line in record]


def pasted_command(screen, after):
    """The command on the lines after `after`, as a person copies it: up to
    the line that does not go on."""
    lines = screen.split(after, 1)[1].split("\n")
    end = next(n for n, line in enumerate(lines) if not line.endswith(" \\"))
    return "\n".join(lines[:end + 1])


def columns_of(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


def session_rounds(screen):
    """The (round, enemy wins, your wins) of a session's round lines."""
    return [tuple(int(n) for n in m) for m in ROUND_LINE.findall(screen.replace("\r", ""))]


def replayed_rounds(case, enemy, record, rounds, games, *extra):
    """The same, as janken-stats replays the recorded hands."""
    replay = subprocess.run(
        [JANKEN_STATS, "--replay", SEED, "--enemy", enemy, "--rounds", str(rounds), "--games", str(games),
         "--player", "recorded:" + record, "--format", "csv", *extra],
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
            result = play(b"r x\nsp1q", "-e", "counter-favourite", "--replay", SEED, "--record", record, "--explain")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(recorded_hands(record), "rspr")
            with open(record) as text:
                header = text.readline()
            self.assertTrue(header.startswith("# janken-play record: enemy 2 counter-favourite, clock second "
                                              "1767225600, 10 rounds of 30 games, "), header)
        screen = result.stdout.decode()
        # The counter-favourite enemy opens with scissors (a tie of zeros goes
        # to paper, which scissors beats), then beats the rock it has seen.
        self.assertIn("You: rock (グー)   Enemy: scissors (チョキ)   You win this game.\n", screen)
        self.assertIn("(why: you had shown this round rock 0, scissors 0, paper 0;", screen)
        self.assertIn("'x' is not a hand. Rock: r, g or 1; scissors: s, c or 2; paper: p or 3; q stops.\n", screen)
        self.assertEqual(screen.count("\nYou: "), 4)
        self.assertIn("\nSummary: 0 full rounds, ", screen)
        self.assertIn("Your hands: rock 50.0%, scissors 25.0%, paper 25.0%.\n", screen)
        self.assertEqual(result.stderr, b"")

    def test_the_learning_enemies_explain_the_hand_they_played(self):
        # A person who keeps to rock after a few other hands: each
        # explanation ends with the hand the enemy showed, and once the
        # enemy has learnt, it names the rock it predicts.
        attempt = re.compile(r"^You: \S+ \(.*?\)   Enemy: (\S+) .*\n  \(why: (.*)\)$", re.M)
        keys = b"rspsprs" + b"r" * 40 + b"q"
        for enemy, learnt in (("meta", "points to your next hand: rock; it plays what beats that: paper"),
                              ("ensemble", "it plays what does best against that: paper")):
            with self.subTest(enemy=enemy):
                result = play(keys, "-e", enemy, "-s", SEED, "--rounds", "1", "--games", "40", "--explain")
                self.assertEqual(result.returncode, 0, result.stderr)
                # An explanation wrapped at 80 columns goes on, indented, on
                # the lines after its first.
                unwrapped = re.sub(r"\n  (?!\(why)", " ", result.stdout.decode())
                attempts = attempt.findall(unwrapped)
                self.assertGreaterEqual(len(attempts), 40)
                for shown, why in attempts:
                    self.assertTrue(why.endswith(" " + shown), why)
                self.assertIn("random hand", attempts[0][1])
                self.assertIn(learnt, attempts[-1][1])

    def test_input_that_ends_early_says_so_and_still_sums_up(self):
        result = play(b"rrp", "-e", "rock", "--replay", SEED)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr.decode(),
                         "janken-play: the input ended before the session did; it ends here.\n")
        # Two draws, then paper beats rock: one game, and no attempt after a loss.
        screen = result.stdout.decode()
        # The round cut short is told apart from the full rounds, none here.
        self.assertIn("\nSummary: 0 full rounds, 1 decided game, 3 attempts.\n", screen)
        self.assertIn("The enemy won 0 of 1 game: 0.0%.\nToo few rounds to judge: ", screen)
        self.assertIn("\nneeds 2 rounds; this session has 1, cut short.\n", screen)
        self.assertIn("\nNo attempt came after a loss.\n", screen)
        self.assertNotIn("interval 0", screen)

    def test_a_short_session_lost_whole_gets_an_interval_its_games_support(self):
        # Scissors against rock: lost 10-0 over 2 rounds of 5. Both rounds
        # alike, the rounds alone would give an interval of no width.
        result = play(b"s" * 10, "-e", "rock", "--replay", SEED, "--rounds", "2", "--games", "5")
        self.assertEqual(result.returncode, 0, result.stderr)
        screen = result.stdout.decode()
        self.assertIn("The enemy won 10 of 10 games: 100.0%.\n95% interval 69.2-100.0%: the enemy beats you.\n",
                      screen)
        unwrapped = " ".join(screen.split())
        self.assertIn("so it is never narrower than the 10 games alone would allow.", unwrapped)
        self.assertIn("Only 2 rounds: take this as a first impression; more rounds would tell.", unwrapped)

    def test_the_menu_picks_an_enemy_by_one_key(self):
        for key, label in ((b"3", "3 balanced"), (b"m", "markov"), (b"a", "rock"), (b"b", "scissors"),
                           (b"n", "meta"), (b"o", "ensemble")):
            with self.subTest(key=key):
                result = play(key + b"q", "--replay", SEED)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("\nEnemy %s, clock second 1767225600, " % label, result.stdout.decode())
        # No letter of the menu is also a hand's key.
        menu = play(b"q").stdout.decode()
        letters = re.findall(r"^  ([a-z])  ", menu, re.M)
        self.assertEqual(len(letters), 14)
        self.assertFalse(set(letters) & set("rgscpq"), letters)
        # A hand's key in the menu picks nothing.
        self.assertIn("That key picks no enemy", play(b"cq").stdout.decode())

    def test_seed_and_replay_name_the_match_as_janken_stats_does(self):
        """--replay SECOND plays the match janken-stats --replay SECOND shows;
        --seed S the one janken-stats --seed S plays as its match 0."""
        keys = ReplayTest.KEYS
        with tempfile.TemporaryDirectory() as directory:
            record = os.path.join(directory, "hands.txt")
            session = play(keys, "-e", "markov", "--seed", "12345", "--rounds", "3", "--games", "7",
                           "--record", record)
            self.assertEqual(session.returncode, 0, session.stderr)
            runs = subprocess.run(
                [JANKEN_STATS, "--seed", "12345", "--matches", "1", "--enemy", "markov", "--rounds", "3",
                 "--games", "7", "--player", "recorded:" + record, "--per-match", "--format", "csv"],
                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            self.assertEqual(runs.returncode, 0, runs.stderr)
            row = next(csv.DictReader(io.StringIO(runs.stdout.decode())))
            second = next(value for name, value in row.items() if "second" in name)
            screen = session.stdout.decode()
            self.assertIn("Enemy markov, clock second %s, " % second, screen)
            self.assertIn("janken-play --replay %s --enemy markov --rounds 3 --games 7\n" % second, screen)
            self.assertNotEqual(second, "12345")
            replayed = subprocess.run(
                [JANKEN_STATS, "--replay", second, "--enemy", "markov", "--rounds", "3", "--games", "7",
                 "--player", "recorded:" + record, "--format", "csv"],
                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            self.assertEqual([(int(r["round"]), int(r["enemy_wins"]), int(r["player_wins"]))
                              for r in csv.DictReader(io.StringIO(replayed.stdout.decode()))],
                             session_rounds(screen))

    def test_the_prompt_line_ends_before_a_message_on_standard_error(self):
        result = subprocess.run([JANKEN_PLAY, "-e", "rock", "--replay", SEED], input=b"rrp",
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        self.assertIn("q stops: \njanken-play: the input ended before the session did; it ends here.\n",
                      result.stdout.decode())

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
        # Comments above and below, and between them nothing but the hands.
        hands = [line for line in lines if not line.startswith("#")]
        self.assertTrue(hands)
        self.assertEqual(hands, ["r"] * len(hands))
        at = [n for n, line in enumerate(lines) if not line.startswith("#")]
        self.assertEqual(at, list(range(at[0], at[0] + len(at))))

    def test_a_record_on_a_full_disk_says_so(self):
        result = play(b"rrs", "-e", "2", "--rounds", "1", "--games", "3", "--record", "/dev/full")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr.decode(),
                         "janken-play: --record: /dev/full could not be written: No space left on device\n")

    def test_help_and_version(self):
        result = play(b"", "--help")
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.decode().startswith("Usage: janken-play [OPTION]...\n"))
        self.assertIn("--record=FILE", result.stdout.decode())
        result = play(b"", "--version")
        self.assertEqual((result.returncode, result.stdout.decode()[:12]), (0, "janken-play "))

    def test_bad_command_lines_are_refused(self):
        cases = [
            (["--enemy", "all"], 2,
             "janken-play: --enemy: 'all' names more than one enemy; one is played, named as one of: 1 to 5, "),
            (["--enemy", "rock,paper"], 2, "janken-play: --enemy: 'rock,paper' names more than one enemy; "),
            (["--enemy", "nobody"], 2, "janken-play: --enemy: 'nobody' is not an enemy; known: 1 to 5, "),
            (["--enemy", "recorded:/nonexistent/hands.txt"], 2, "janken-play: --enemy: recorded:/nonexistent/"),
            (["--rounds", "0"], 2, "janken-play: --rounds: '0' is not a count from 1 to 100 (see --help)\n"),
            (["--seed", "-1"], 2, "janken-play: --seed: '-1' is not a seed from 0 to 4294967295 (see --help)\n"),
            (["--replay", "x"], 2,
             "janken-play: --replay: 'x' is not a clock second from 0 to 4294967295 (see --help)\n"),
            (["--seed", "1", "--replay", "2"], 2, "janken-play: --replay: --seed already names the match; "),
            # It is the record that could not be written, as --help says of 1.
            (["--record", "/nonexistent/dir/hands.txt", "-e", "1"], 1, "janken-play: --record: cannot write "),
            (["stray"], 2, "janken-play: 'stray': no arguments are taken, only options (see --help)\n"),
        ]
        for arguments, status, message in cases:
            with self.subTest(arguments=arguments):
                result = play(b"", *arguments)
                self.assertEqual(result.returncode, status)
                self.assertTrue(result.stderr.decode().startswith(message), result.stderr)
                # What the error offers as known, one enemy each, is taken.
                self.assertNotIn(", all,", result.stderr.decode())
        usage = play(b"", "--help").stdout.decode()
        self.assertIn("1 when the record could not be\nwritten", usage)
        self.assertIn("the one enemy played", usage)
        self.assertIn("a POSIX shell reports 130 after\nCtrl+C", usage)


class RecordCommandTest(unittest.TestCase):
    """The commands in the record and on the screen, pasted into a shell
    from elsewhere, replay exactly what was played."""

    def test_the_headers_replay_run_by_sh_from_elsewhere_gives_the_sessions_rounds(self):
        enemies = ["markov", "command:env " + PATTERN_EXAMPLE]
        for enemy in enemies:
            with self.subTest(enemy=enemy), tempfile.TemporaryDirectory() as top:
                directory = os.path.join(top, "it's a \"dir\"")
                os.mkdir(directory)
                session = play(ReplayTest.KEYS, "-e", enemy, "--replay", SEED, "--rounds", "3", "--games", "7",
                               "--record", "my hands.txt", cwd=directory)
                self.assertEqual(session.returncode, 0, session.stderr)
                rounds = session_rounds(session.stdout.decode())
                self.assertEqual([r[0] for r in rounds], [1, 2, 3])
                lines = record_lines(os.path.join(directory, "my hands.txt"))
                replay = lines[1].split("): ", 1)[1]
                self.assertTrue(replay.startswith("janken-stats --replay %s " % SEED), replay)
                self.assertEqual(run_by_shell(replay, "/"), rounds)
                self.assertEqual(lines[-1], "# ended when played to the end: the replay above replays all of it.")
                # The screen's suggestion works from where the session ran.
                screen = session.stdout.decode()
                suggestion = pasted_command(screen, "How every enemy would have done against them:\n")
                self.assertIn("'recorded:my hands.txt'", suggestion)
                # In matches of the session's own length, not janken's.
                self.assertTrue(suggestion.endswith(" --rounds 3 --games 7"), suggestion)
                every = subprocess.run(["/bin/sh", "-c", suggestion], stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, cwd=directory, env=WITH_PROGRAMS, timeout=120)
                self.assertEqual(every.returncode, 0, every.stderr)
                self.assertIn(b"markov", every.stdout)
                # And the one that plays the match again, keys from the record.
                again = pasted_command(screen, "This match (clock second %s) again:\n" % SEED)
                hands = "".join(line for line in lines if not line.startswith("#")).encode()
                replayed = subprocess.run(["/bin/sh", "-c", again], input=hands,
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd="/",
                                          env=WITH_PROGRAMS, timeout=60)
                self.assertEqual(session_rounds(replayed.stdout.decode()), rounds)

    def test_a_session_ended_early_says_where_and_its_last_line_replays_only_what_was_played(self):
        # 3 rounds of 4 games; keys for fewer than 3 full rounds, and for none.
        cases = [
            # (keys, how it ended)
            (b"rspsrpprsrpsq", "on q or Esc"),
            (b"rspsrpprspp", "at the input's end"),
            (b"rsq", "on q or Esc"),
        ]
        seen = set()
        for keys, how in cases:
            with self.subTest(keys=keys), tempfile.TemporaryDirectory() as directory:
                record = os.path.join(directory, "hands.txt")
                session = play(keys, "-e", "beat-last", "--replay", SEED, "--rounds", "3", "--games", "4",
                               "--record", record)
                self.assertEqual(session.returncode, 0, session.stderr)
                screen = session.stdout.decode()
                rounds = session_rounds(screen)
                full = len(rounds)
                seen.add(full > 0)
                last = record_lines(record)[-1]
                attempts = screen.split("Round %d\n" % (full + 1), 1)[1].count("\nYou: ")
                self.assertTrue(last.startswith("# ended %s after %d full round%s and %d attempt%s of round %d"
                                                % (how, full, "" if full == 1 else "s", attempts,
                                                   "" if attempts == 1 else "s", full + 1)), last)
                if full == 0:
                    self.assertTrue(last.endswith("; no full round to replay."), last)
                else:
                    command = last.split("do not: ", 1)[1]
                    self.assertIn(" --rounds %d " % full, command)
                    self.assertEqual(run_by_shell(command, directory), rounds)
        self.assertEqual(seen, {False, True})


class ReplayTest(unittest.TestCase):
    ENEMIES = ["1", "2", "3", "4", "5", "biased", "beat-last", "switch", "win-stay-lose-shift", "markov", "meta",
               "ensemble"]
    # A person's hands with habits: a rock-heavy cycle and some repeats.
    KEYS = b"rrsprpgrc1s3pprrspsrrpcrs2rrpsr" * 4

    def test_the_record_replayed_by_janken_stats_gives_the_sessions_round_results(self):
        for enemy in self.ENEMIES:
            with self.subTest(enemy=enemy), tempfile.TemporaryDirectory() as directory:
                record = os.path.join(directory, "hands.txt")
                session = play(self.KEYS, "-e", enemy, "--replay", SEED, "--rounds", "3", "--games", "7",
                               "--record", record)
                self.assertEqual(session.returncode, 0, session.stderr)
                rounds = session_rounds(session.stdout.decode())
                self.assertEqual([r[0] for r in rounds], [1, 2, 3])
                self.assertEqual(replayed_rounds(self, enemy, record, 3, 7), rounds)


class FixedThrowTest(unittest.TestCase):
    """A session of fixed throws: every throw counts, draws too, and its
    record replays to the same match in janken-stats."""

    def test_the_session_plays_its_throws_and_its_record_replays_them(self):
        keys = ReplayTest.KEYS[:40]
        for enemy in ("2", "markov", "meta"):
            for form, throws in (("throws:40", 40), ("throws:25", 25)):
                with self.subTest(enemy=enemy, form=form), tempfile.TemporaryDirectory() as directory:
                    record = os.path.join(directory, "hands.txt")
                    session = play(keys, "-e", enemy, "--replay", SEED, "--form", form, "--record", record)
                    self.assertEqual(session.returncode, 0, session.stderr)
                    screen = session.stdout.decode()
                    self.assertEqual(screen.count("Throw "), throws)
                    found = re.search(r"The match: the enemy won (\d+) throws?, you won (\d+), (\d+) drawn; "
                                      r"its score ([+-]\d+)\.", screen)
                    self.assertIsNotNone(found, screen)
                    won, lost, drawn, score = (int(g) for g in found.groups())
                    self.assertEqual(won + lost + drawn, throws)
                    self.assertEqual(won - lost, score)
                    self.assertIn("One match is one unit, too few to judge", screen)
                    self.assertNotIn("interval", screen)
                    with open(record, encoding="utf-8") as text:
                        header = text.readline() + text.readline()
                    command = re.search(r"replay \(all of it.*?\): (janken-stats .*)", header).group(1)
                    self.assertIn("--form " + form, command)
                    replayed = subprocess.run(shlex.split(command) + ["-f", "csv"], stdout=subprocess.PIPE,
                                              env=dict(os.environ, PATH=os.path.dirname(JANKEN_STATS) + os.pathsep
                                                       + os.environ["PATH"]), timeout=60)
                    row = list(csv.DictReader(io.StringIO(replayed.stdout.decode())))[0]
                    self.assertEqual((int(row["enemy_wins"]), int(row["player_wins"]), int(row["draws"])),
                                     (won, lost, drawn))

    def test_a_kaggle_session_says_who_won_by_kaggle_s_rule(self):
        session = play(b"r" * 1000, "-e", "paper", "--form", "kaggle")
        self.assertEqual(session.returncode, 0, session.stderr)
        # As wrapped to the screen's width, between words.
        words = " ".join(session.stdout.decode().split())
        self.assertEqual(words.count("Throw "), 1000)
        self.assertTrue("The match: the enemy won 1000 throws, you won 0, 0 drawn; its score +1000: the enemy wins "
                        "the match, by 20 or more." in words, words[-600:])

    def test_a_fixed_throw_form_refuses_the_decisive_form_s_options(self):
        for option in (["--rounds", "2"], ["--games", "4"], ["--draw-cap", "9"]):
            with self.subTest(option=option):
                result = play(b"", "-e", "2", "--form", "throws:30", *option)
                self.assertEqual(result.returncode, 2)
                self.assertIn(option[0] + ": counts the decisive form's games, so --form throws:30 does not take it",
                              result.stderr.decode())


class ProgramEnemyTest(unittest.TestCase):
    """A strategy program as the enemy: played, replayed, and ended with the
    session however the session ends."""

    def test_a_program_enemy_plays_and_its_session_replays(self):
        enemy = "command:" + PATTERN_EXAMPLE
        with tempfile.TemporaryDirectory() as directory:
            record = os.path.join(directory, "hands.txt")
            session = play(ReplayTest.KEYS, "-e", enemy, "--replay", SEED, "--rounds", "3", "--games", "7",
                           "--record", record, "--explain")
            self.assertEqual(session.returncode, 0, session.stderr)
            screen = session.stdout.decode()
            self.assertIn("(why: its program chose ", screen)
            rounds = session_rounds(screen)
            self.assertEqual([r[0] for r in rounds], [1, 2, 3])
            # The match of a program draws from a key, which the record's
            # replay and the screen's command to play it again both name.
            header = record_lines(record)[1]
            key = re.search(r" --key ([0-9a-f]{32})$", header).group(1)
            again = pasted_command(screen, "This match (clock second %s) again:\n" % SEED)
            self.assertIn("--key " + key, " ".join(again.replace("\\\n", " ").split()))
            self.assertEqual(replayed_rounds(self, enemy, record, 3, 7, "--key", key), rounds)
            # Another key is another match.
            self.assertNotEqual(replayed_rounds(self, enemy, record, 3, 7, "--key", "0" * 32), rounds)

    # An enemy that says why it gives up, on standard error, at its first go.
    QUITTER = """
import sys
for line in sys.stdin:
    word = line.split()[:1]
    if word == ["janken"]:
        print("janken 2 quitter", flush=True)
    elif word == ["go"]:
        sys.stderr.write("no more hands today\\n")
        sys.stderr.flush()
        sys.exit(1)
"""

    def test_a_program_s_line_on_the_terminal_starts_below_the_prompt(self):
        with tempfile.TemporaryDirectory() as directory:
            program = os.path.join(directory, "quitter.py")
            with open(program, "w") as file:
                file.write(self.QUITTER)
            # Standard output and standard error both the terminal, as a
            # person runs it.
            session = PlayTerminal("-e", "command:%s %s" % (sys.executable, program), "--replay", SEED,
                                   stderr_at_terminal=True)
            self.addCleanup(session.close)
            session.wait_for(PROMPT, timeout=30)
            os.write(session.master, b"r")
            status = session.finish()
            shown = session.screen
        self.assertEqual(status, 3, shown)
        rows = shown.decode(errors="replace").replace("\r\n", "\n").split("\n")
        said = [row for row in rows if "no more hands today" in row]
        self.assertEqual(said, ["quitter: no more hands today"], rows)

    def test_a_program_that_fails_ends_the_session_with_status_3_and_keeps_the_record(self):
        cases = [
            # (command, keys, hands kept, what stderr says)
            ("command:true", b"rsp", "", "could not start: "),
            ("command:%s %s wrong-word" % (sys.executable, MISBEHAVING), b"rrrrrrr", "rrrrr",
             "failed at attempt 5: "),
        ]
        for enemy, keys, kept, message in cases:
            with self.subTest(enemy=enemy), tempfile.TemporaryDirectory() as directory:
                record = os.path.join(directory, "hands.txt")
                session = play(keys, "-e", enemy, "--replay", SEED, "--record", record)
                self.assertEqual(session.returncode, 3, session.stderr)
                self.assertIn(message, session.stderr.decode())
                self.assertIn("the session ends here.\n", session.stderr.decode())
                self.assertIn("\nSummary: 0 full rounds, ", session.stdout.decode())
                self.assertEqual(recorded_hands(record), kept)

    def test_ctrl_c_at_the_terminal_ends_a_stubborn_program_too(self):
        marker = "janken-play-stubborn-%d" % os.getpid()
        session = PlayTerminal("-e", "command:%s %s stubborn - %s" % (sys.executable, MISBEHAVING, marker),
                               "--replay", SEED)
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

    def __init__(self, *arguments, columns=None, rows=24, stderr_at_terminal=False):
        super().__init__([JANKEN_PLAY, *arguments], columns=columns, rows=rows, stderr_at_terminal=stderr_at_terminal)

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


class WidthTest(unittest.TestCase):
    """Every line fits the terminal, wrapped between words: the words are
    those of a session on a terminal wide enough for all."""

    KEYS = b"rxsprzsp"

    def session_at(self, columns, record):
        arguments = ("-e", "counter-favourite", "--replay", SEED, "--rounds", "3", "--games", "3", "--explain",
                     "--record", record)
        if columns is None:
            return play(self.KEYS + b"q", *arguments).stdout.decode()
        session = PlayTerminal(*arguments, columns=columns)
        self.addCleanup(session.close)
        # "stops:" ends every prompt, and is never cut.
        session.wait_for("stops: ")
        for n, key in enumerate(self.KEYS):
            os.write(session.master, bytes([key]))
            session.wait_for("stops: ", n + 2)
        os.write(session.master, b"q")
        self.assertEqual(session.finish(), 0)
        return session.screen.decode().replace("\r\n", "\n")

    def test_lines_fit_80_and_40_columns_and_piped_output_80_breaking_only_between_words(self):
        def words(screen):
            # A command broken over lines marks each break with a backslash.
            return [word for word in screen.split() if word != "\\"]

        with tempfile.TemporaryDirectory() as directory:
            record = os.path.join(directory, "h.txt")
            wide = self.session_at(400, record)
            self.assertIn("Round 1, game 1 of 3, enemy 0 you 0: r rock, s scissors, p paper; q stops: ", wide)
            for columns, limit in ((80, 80), (40, 40), (None, 80)):
                with self.subTest(columns=columns):
                    screen = self.session_at(columns, record)
                    self.assertEqual(words(screen), words(wide))
                    for line in screen.split("\n"):
                        self.assertLessEqual(columns_of(line), limit, line)
                    if limit == 80:
                        # At 80, a prompt is one line.
                        self.assertIn("\nRound 1, game 2 of 3, enemy 0 you 1: r rock, s scissors, p paper; q stops: ",
                                      screen)
        usage = play(b"", "--help").stdout.decode()
        for line in usage.split("\n"):
            self.assertLessEqual(columns_of(line), 80, line)


class ResizeTest(unittest.TestCase):
    """A terminal resized while janken-play waits for a key: what is asked is
    drawn again for the new size, and every line after it fits, broken only
    between words."""

    ARGUMENTS = ("-e", "counter-favourite", "--replay", SEED, "--rounds", "2", "--games", "3", "--explain")
    KEYS = b"rrsprp"  # six games, no draw: each key but the last brings a prompt

    @staticmethod
    def lines(screen):
        return screen.decode().replace("\r\n", "\n").split("\n")

    def test_from_80_columns_to_60_and_back_the_lines_follow_the_width(self):
        # A command broken over lines marks each break with a backslash.
        words = set(play(self.KEYS, *self.ARGUMENTS).stdout.decode().split()) | {"\\"}
        session = PlayTerminal(*self.ARGUMENTS, columns=80)
        self.addCleanup(session.close)
        session.wait_for(PROMPT)
        session.resize(24, 60)
        session.wait_for(PROMPT, 2)  # drawn again
        at_60 = len(session.screen)
        for n, key in enumerate(self.KEYS[:3]):
            session.press(bytes([key]), n + 3)
        at_80 = len(session.screen)
        session.resize(24, 80)
        session.wait_for(PROMPT, 6)
        for n, key in enumerate(self.KEYS[3:-1]):
            session.press(bytes([key]), n + 7)
        os.write(session.master, self.KEYS[-1:])
        self.assertEqual(session.finish(), 0)
        narrow, wide = self.lines(session.screen[at_60:at_80]), self.lines(session.screen[at_80:])
        for part, limit in ((narrow, 60), (wide, 80)):
            for line in part:
                self.assertLessEqual(columns_of(line), limit, line)
                # Whole words only: none is a piece of one.
                self.assertLessEqual(set(line.split()), words, line)
        # Wrapped to about the width, not to some narrower one.
        self.assertTrue(any(columns_of(line) > 50 for line in narrow), narrow)
        self.assertIn("Round 1, game 2 of 3, enemy 0 you 1: r rock, s scissors, p", narrow)
        self.assertIn("Round 2, game 1 of 3, enemy 0 you 0: r rock, s scissors, p paper; q stops: ", wide)
        self.assertTrue(any(columns_of(line) > 60 for line in wide if "why" not in line), wide)

    def test_at_60_by_20_the_menu_keeps_its_title_on_the_screen_and_lays_out_again_when_resized(self):
        def entries(text):
            return dict(re.findall(r"(?<!\S)([1-5a-z])  ([a-z][a-z-]*)", text))

        piped = entries(play(b"q").stdout.decode())
        self.assertEqual(len(piped), 19)
        session = PlayTerminal("--replay", SEED, columns=60, rows=20)
        self.addCleanup(session.close)
        menu_prompt = "Key (q to leave): "
        session.wait_for(menu_prompt)
        lines = self.lines(session.screen)
        title = [i for i, line in enumerate(lines) if line.startswith("Choose your enemy")]
        self.assertEqual(len(title), 1, lines)
        # From the title to the prompt's line, all on 20 rows.
        self.assertLessEqual(len(lines) - title[0], 20, lines)
        for line in lines:
            self.assertLessEqual(columns_of(line), 60, line)
        self.assertEqual(entries("\n".join(lines)), piped)
        # Taller and wider, it is drawn again, one entry a line.
        session.resize(40, 100)
        session.wait_for(menu_prompt, 2)
        again = self.lines(session.screen)
        again = again[max(i for i, line in enumerate(again) if line.startswith("Choose your enemy")):]
        self.assertEqual(len(again), 1 + 19 + 1, again)
        self.assertEqual(entries("\n".join(again)), piped)
        os.write(session.master, b"m")
        session.wait_for("Enemy markov, ")
        os.write(session.master, b"q")
        self.assertEqual(session.finish(), 0)

    def test_the_prompt_keeps_the_rounds_score(self):
        screen = play(self.KEYS, *self.ARGUMENTS).stdout.decode()
        # The score told by the outcomes so far, the round's alone.
        expected, enemy, you = [], 0, 0
        for line in screen.split("\n"):
            if re.match(r"Round \d+$", line):
                enemy = you = 0
            elif line.startswith("Round ") and PROMPT in line:
                expected.append((enemy, you))
            elif line.startswith("You: "):
                enemy += "The enemy wins" in line
                you += "You win" in line
        shown = [(int(e), int(y)) for e, y in re.findall(r"^Round \d+, game \d+ of 3, enemy (\d+) you (\d+): ",
                                                          screen, re.M)]
        self.assertEqual(len(shown), 6)
        self.assertEqual(shown, expected)
        self.assertIn((1, 1), shown)


class StopAndContinueTest(unittest.TestCase):
    # Runs the program in a process group of its own in the foreground of
    # the terminal, as a shell with job control does, so that Ctrl+Z stops
    # it (a session leader's group would be orphaned, where it does not).
    JOB = """
import os, signal, sys
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    os.tcsetpgrp(0, os.getpgrp())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.execv(sys.argv[1], sys.argv[1:])
sys.stderr.write("%d\\n" % pid)
sys.stderr.flush()
_, status = os.waitpid(pid, 0)
sys.exit(os.waitstatus_to_exitcode(status) & 0xFF)
"""

    def test_after_a_stop_and_a_continue_the_keys_are_unechoed_again_and_the_prompt_is_back(self):
        session = PseudoTerminal([sys.executable, "-c", self.JOB, JANKEN_PLAY, "-e", "rock", "--replay", SEED])
        self.addCleanup(session.close)
        player = int(session.process.stderr.readline())
        self.addCleanup(lambda: subprocess.run(["kill", "-KILL", str(player)], stderr=subprocess.DEVNULL))
        terminal = PlayTerminal.__new__(PlayTerminal)
        terminal.__dict__ = session.__dict__
        terminal.wait_for(PROMPT)
        terminal.press(b"p", 2)
        os.kill(player, signal.SIGTSTP)
        deadline = time.monotonic() + 10
        while self.state_of(player) != "T":
            self.assertLess(time.monotonic(), deadline, "never stopped")
            time.sleep(0.02)
        # Stopped, the terminal is as the shell left it.
        self.assertEqual(termios.tcgetattr(session.terminal), session.settings_before)
        os.kill(player, signal.SIGCONT)
        terminal.wait_for(PROMPT, 3)
        self.assertFalse(termios.tcgetattr(session.terminal)[3] & (termios.ECHO | termios.ICANON))
        terminal.press(b"s", 4)
        screen = session.screen.decode()
        # The redrawn prompt, then the key taken without echo.
        self.assertIn("q stops: \r\nRound 1, game 2 of 30, enemy 0 you 1: r rock, s scissors, p paper; q stops: \r\n"
                      "You: scissors (チョキ)", screen)
        os.write(session.master, b"q")
        self.assertEqual(terminal.finish(), 0)
        self.assertEqual(termios.tcgetattr(session.terminal), session.settings_before)

    @staticmethod
    def state_of(pid):
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]


class TerminalSessionTest(unittest.TestCase):
    def play_keys(self, keys, last):
        """Presses each of `keys` at a fresh session of least-two, then `last`,
        or hangs the terminal up when `last` is None. Returns the session,
        its exit status and the hands of its record."""
        with tempfile.TemporaryDirectory() as directory:
            record = os.path.join(directory, "hands.txt")
            session = PlayTerminal("-e", "least-two", "--replay", SEED, "--record", record)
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

    def test_a_signal_says_where_the_record_is_and_its_last_line_replays_the_full_rounds(self):
        for how in ("ctrl-c", signal.SIGTERM, signal.SIGHUP):
            with self.subTest(how=how), tempfile.TemporaryDirectory() as directory:
                record = os.path.join(directory, "hands.txt")
                session = PlayTerminal("-e", "least-two", "--replay", SEED, "--rounds", "3", "--games", "2",
                                       "--record", record)
                self.addCleanup(session.close)
                session.wait_for(PROMPT)
                # Until round 2 has begun, and one attempt more.
                presses = 1
                for key in b"rspsrpsrps":
                    presses += 1
                    session.press(bytes([key]), presses)
                    if "Round 2\r\n" in session.screen.decode():
                        break
                session.press(b"r", presses + 1)
                if how == "ctrl-c":
                    os.write(session.master, b"\x03")
                    expected = -signal.SIGINT
                else:
                    os.kill(session.process.pid, how)
                    expected = -how
                self.assertEqual(session.finish(), expected)
                errors = session.process.stderr.read().decode()
                # Wrapped between words for the 80 columns of a pipe.
                self.assertTrue(errors.startswith("\njanken-play: ") and errors.endswith("\n"), errors)
                self.assertEqual(" ".join(errors.split()), "janken-play: interrupted; your hands are kept in %s, "
                                 "whose last line says where the session ended." % record)
                self.assertTrue(all(len(line) <= 80 for line in errors.splitlines()), errors)
                screen = session.screen.decode().replace("\r\n", "\n")
                rounds = session_rounds(screen)
                attempts = screen.split("Round 2\n", 1)[1].count("\nYou: ")
                last = record_lines(record)[-1]
                self.assertTrue(last.startswith("# ended by a signal (Ctrl+C, a kill or a hang-up) after 1 full "
                                                "round and %d attempt%s of round 2; " %
                                                (attempts, "" if attempts == 1 else "s")), last)
                self.assertEqual(run_by_shell(last.split("do not: ", 1)[1], directory), rounds)

    def test_a_whole_session_at_the_terminal_replays_to_its_rounds(self):
        with tempfile.TemporaryDirectory() as directory:
            record = os.path.join(directory, "hands.txt")
            session = PlayTerminal("-e", "counter-favourite", "--replay", SEED, "--rounds", "2", "--games", "3",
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
