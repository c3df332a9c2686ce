"""janken-stats split into shards and merged again: the merge prints what
the single run prints, byte for byte, in every format and in the heat map,
whatever the number of shards and their order, also when a strategy
program's forfeits stop a pairing across a shard's edge; shards of other
runs, missing, doubled or damaged ones are refused with one line naming
the file."""

import csv
import hashlib
import io
import json
import os
import select
import subprocess
import sys
import tempfile
import unittest

JANKEN_STATS = os.environ["JANKEN_STATS"]
MISBEHAVING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "programs", "misbehaving.py")
SEED = "1767225600"
# What the matches of a program draw from: a run of programs and its shards
# are given the same.
KEY = "0123456789abcdef0123456789abcdef"


def stats(*arguments):
    return subprocess.run([JANKEN_STATS, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)


class ShardFixture(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def path(self, name):
        return os.path.join(self.directory.name, name)

    def shards(self, run, count, prefix="shard"):
        """Plays the run as `count` shards; returns their files."""
        paths = []
        for k in range(1, count + 1):
            result = stats(*run, "--shard", "%d/%d" % (k, count))
            # Whatever its programs did: the merge tells, with status 3.
            self.assertEqual(result.returncode, 0, result.stderr)
            paths.append(self.path("%s-%d.json" % (prefix, k)))
            with open(paths[-1], "wb") as shard:
                shard.write(result.stdout)
        return paths

    def assert_merge_equals_run(self, run, paths, formats=("table", "csv", "json"), svg=True):
        for output_format in formats:
            with self.subTest(format=output_format):
                extra = ["--svg", self.path("single.svg")] if svg else []
                single = stats(*run, "--format", output_format, *extra)
                extra = ["--svg", self.path("merged.svg")] if svg else []
                merged = stats("--merge", "--format", output_format, *extra, *paths)
                self.assertEqual(merged.returncode, single.returncode, merged.stderr)
                self.assertEqual(merged.stdout.decode(), single.stdout.decode())
                self.assertEqual(merged.stderr.decode(), single.stderr.decode())
                if svg:
                    with open(self.path("single.svg"), "rb") as a, open(self.path("merged.svg"), "rb") as b:
                        self.assertEqual(b.read(), a.read())


class MergeTest(ShardFixture):
    def test_a_cross_table_merges_to_the_single_run_for_any_cut_and_order(self):
        run = ["--seed", SEED, "--enemy", "all", "--player", "all", "--matches", "40"]
        for count in (2, 7):
            with self.subTest(shards=count):
                paths = self.shards(run, count)
                self.assert_merge_equals_run(run, list(reversed(paths)))

    def test_every_form_and_a_round_robin_merge_to_the_single_run(self):
        runs = [
            ["--seed", SEED, "--round-robin", "all", "--matches", "23", "--form", "throws:150"],
            ["--seed", SEED, "--enemy", "all", "--player", "rotate,meta", "--matches", "19", "--form", "kaggle"],
            ["--seed", SEED, "--round-robin", "rock,paper,markov", "--matches", "17", "--draw-cap", "40"],
        ]
        for run in runs:
            with self.subTest(run=run):
                paths = self.shards(run, 3, "form")
                self.assert_merge_equals_run(run, list(reversed(paths)))
                single = stats(*run, "--per-strategy", "-f", "json")
                merged = stats("--merge", "--per-strategy", "-f", "json", *paths)
                self.assertEqual(merged.stdout, single.stdout)
                # A round robin's rows carry every strategy's rating and the
                # fit's figures, and the Nash average, all from the merged sums.
                rows = json.loads(merged.stdout)
                if "--round-robin" in run:
                    self.assertTrue(all(row["ratings"] == "fitted" and row["elo_ci95_low"] is not None
                                        for row in rows))
                    self.assertTrue(all(row["nash"] in ("solved", "not built") for row in rows))
                    self.assertTrue(all(row["nash"] == "not built" or row["nash_average_ci95_low"] is not None
                                        for row in rows))
                    anchor = rows[-1]["strategy"]
                    single = stats(*run, "--per-strategy", "-f", "csv", "--anchor", anchor)
                    merged = stats("--merge", "--per-strategy", "-f", "csv", "--anchor", anchor, *paths)
                    self.assertEqual(merged.stdout, single.stdout)
                    rated = {row["strategy"]: row for row in csv.DictReader(io.StringIO(merged.stdout.decode()))}
                    self.assertEqual(float(rated[anchor]["elo"]), 0.0)
                    refused = stats("--merge", "--anchor", "nobody", *paths)
                    self.assertEqual(refused.returncode, 2)
                    self.assertIn("--anchor: 'nobody' is no strategy of the shards' run", refused.stderr.decode())

    def test_one_player_merges_to_the_single_run_with_empty_shards_too(self):
        # More shards than matches: some shards play nothing at all.
        run = ["--seed", SEED, "--matches", "9"]
        self.assert_merge_equals_run(run, self.shards(run, 12), svg=False)
        run = ["--seed", SEED, "--matches", "3000", "--rounds", "4", "--games", "11"]
        self.assert_merge_equals_run(run, self.shards(run, 3), svg=False)

    def test_forfeits_across_a_shards_edge_stop_the_pairing_where_the_run_does(self):
        program = "command:%s %s some-matches" % (sys.executable, MISBEHAVING)
        run = ["--seed", SEED, "--key", KEY, "--enemy", "1,paper", "--player", program, "--matches", "60", "--rounds", "2",
               "--games", "5", "--jobs", "3"]
        single = stats(*run, "--format", "csv")
        self.assertEqual(single.returncode, 3, "the run must stop a pairing for the test to mean anything")
        for count in (2, 5, 9):
            with self.subTest(shards=count):
                self.assert_merge_equals_run(run, self.shards(run, count, "program%d" % count),
                                             formats=("csv", "table"), svg=False)


def merge_with_peak(*paths):
    """--merge of `paths`: its status, its standard error and its peak
    resident memory in MiB."""
    with tempfile.TemporaryFile() as errors:
        merge = subprocess.Popen([JANKEN_STATS, "--merge", *paths], stdout=subprocess.DEVNULL, stderr=errors)
        _, status, usage = os.wait4(merge.pid, 0)
        merge.returncode = os.waitstatus_to_exitcode(status)
        errors.seek(0)
        # ru_maxrss is in KiB on Linux.
        return merge.returncode, errors.read().decode(), usage.ru_maxrss / 1024


class MemoryTest(ShardFixture):
    """What a file claims, or how long it goes on, costs no more memory than
    its run needs: these runs need a few MiB, and each fault refused here
    took hundreds of MiB or aborted."""

    RUN = ["--seed", SEED, "--enemy", "1,2", "--player", "random,rock", "--matches", "20"]
    # Far above the few MiB that these merges take, also sanitized (its
    # shadow memory and quarantine), and far below the faults.
    PEAK_MIB = 150

    def assert_refused_lean(self, paths, message):
        status, errors, peak = merge_with_peak(*paths)
        self.assertEqual(status, 2, errors)
        self.assertEqual(errors.count("\n"), 1, errors)
        self.assertIn(message, errors)
        self.assertLess(peak, self.PEAK_MIB, errors)

    def test_a_claim_of_many_shards_takes_no_memory_for_them(self):
        # A real shard of a run of a hundred million shards: its merge
        # waits for the other shards, and keeps nothing for them.
        many = self.shards(self.RUN, 1)
        result = stats(*self.RUN, "--shard", "1/100000000")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(many[0], "wb") as shard:
            shard.write(result.stdout)
        self.assert_refused_lean(many, "shards 2/100000000, 3/100000000, ")
        self.assert_refused_lean(many, " and 99999991 more are missing")
        # More shards than a run can have.
        with open(many[0]) as shard:
            text = shard.read()
        claim = self.path("claim.json")
        with open(claim, "w") as shard:
            shard.write(text.replace('"shards": 100000000,', '"shards": 2147483647,', 1))
        self.assert_refused_lean([claim], claim + ": a damaged shard: shards out of range")

    def test_a_file_with_no_end_is_refused_at_its_start(self):
        self.assert_refused_lean(["/dev/zero"], "/dev/zero: not a shard of janken-stats")

    def test_an_unknown_member_is_refused_before_its_value_is_read(self):
        a = self.shards(self.RUN, 2)
        with open(a[1]) as shard:
            text = shard.read()
        # Eight MB of a list that nothing reads, and after it, the pairings.
        padded = text.replace('"pairings"', '"notes": [' + "0," * 4000000 + '0],\n  "pairings"', 1)
        path = self.path("padded.json")
        with open(path, "w") as shard:
            shard.write(padded)
        self.assert_refused_lean([a[0], path], path + ": not a shard of janken-stats, or damaged: an unknown member")

    def test_a_file_far_larger_than_any_shard_of_its_run_is_refused(self):
        a = self.shards(self.RUN, 2)
        with open(a[1], "ab") as shard:
            shard.write(b" " * (64 << 20))
        self.assert_refused_lean([a[0], a[1]], a[1] + ": not a shard of janken-stats: larger than any shard of its run")


class RefusalTest(ShardFixture):
    RUN = ["--seed", SEED, "--enemy", "1,2", "--player", "random,rock", "--matches", "20"]

    @staticmethod
    def sealed(data, digest=None):
        """`data` as a shard's bytes ended by a digest: by default that of
        all the bytes before it, as janken-stats writes it."""
        body = json.dumps({k: v for k, v in data.items() if k != "digest"})[:-1] + ", "
        digest = digest or hashlib.sha256(body.encode()).hexdigest()
        return (body + '"digest": "%s"\n}\n' % digest).encode()

    def write_shard(self, path, data):
        with open(path, "wb") as shard:
            shard.write(self.sealed(data))

    def test_a_shard_changed_anywhere_is_refused_by_its_digest(self):
        a = self.shards(self.RUN, 2)
        with open(a[1], "rb") as shard:
            text = shard.read()
        whole = json.loads(text)
        # The SHA-256 of every byte before it, worked out by hashlib.
        self.assertEqual(whole["digest"], hashlib.sha256(text[: text.rindex(b'"digest": "')]).hexdigest())
        # Pairings 1 and 2 swapped, each keeping the other's place: every
        # count as a shard of the run could have it, only not this one's.
        swapped = json.loads(text)
        first, second = swapped["pairings"][0], swapped["pairings"][1]
        for key in first:
            if key not in ("enemy", "player"):
                first[key], second[key] = second[key], first[key]
        digest = whole["digest"]
        other_digit = digest[:-1] + ("0" if digest[-1] != "0" else "1")
        cases = {
            "two pairings' tallies swapped": (self.sealed(swapped, digest), "its digest is not that of its content"),
            "a seed changed": (text.replace(b'"seed": 1767225600', b'"seed": 1767225601', 1),
                               "its digest is not that of its content"),
            "a space more": (text.replace(b"{", b"{ ", 1), "its digest is not that of its content"),
            "a digit of the digest changed": (text.replace(digest.encode(), other_digit.encode()),
                                              "its digest is not that of its content"),
            "no digest": (text.partition(b', "digest"')[0].partition(b',\n  "digest"')[0] + b"\n}\n",
                          "no digest at its end"),
        }
        for what, (data, message) in cases.items():
            with self.subTest(damage=what):
                damaged = self.path("damaged.json")
                with open(damaged, "wb") as shard:
                    shard.write(data)
                self.refused([a[0], damaged], damaged + ": a damaged shard: " + message)
        # The same swap sealed again merges, and differs from the run: the
        # digest is what tells.
        sealed = self.path("sealed.json")
        self.write_shard(sealed, swapped)
        merged = stats("--merge", "--format", "csv", a[0], sealed)
        self.assertEqual(merged.returncode, 0, merged.stderr)
        self.assertNotEqual(merged.stdout, stats(*self.RUN, "--format", "csv").stdout)

    def refused(self, paths, message):
        result = stats("--merge", *paths)
        self.assertEqual(result.returncode, 2, result.stderr)
        line = result.stderr.decode()
        self.assertEqual(line.count("\n"), 1, line)
        self.assertIn(message, line)
        self.assertEqual(result.stdout, b"")

    def test_shards_that_do_not_make_one_run_are_refused_naming_the_file(self):
        a = self.shards(self.RUN, 3, "a")
        others = {
            "seed": ["--seed", "5"], "field": ["--enemy", "1,3"], "rounds": ["--rounds", "3"],
            "games": ["--games", "7"], "matches": ["--matches", "21"],
            "form": ["--form", "throws:30"], "draw cap": ["--draw-cap", "50"],
        }
        for what, change in others.items():
            with self.subTest(other=what):
                # The last of an option given twice is the one that counts.
                other = self.shards(self.RUN + change, 3, what)
                self.refused([a[0], other[1], a[2]], other[1] + ": a shard of another run: ")
        four = self.shards(self.RUN, 4, "four")
        self.refused([a[0], a[1], four[2]], four[2] + ": a shard of another run: shards 4, where ")
        self.refused([a[0], a[2]], "shard 2/3 is missing")
        # Every one that is missing, so that a single run of them mends it.
        self.refused([a[1]], "shards 1/3 and 3/3 are missing")
        self.refused([a[0], a[1], a[1], a[2]], a[1] + ": shard 2/3 again, as in " + a[1])

    def test_damaged_and_foreign_files_are_refused_naming_the_file(self):
        a = self.shards(self.RUN, 2)
        with open(a[1], "rb") as shard:
            text = shard.read()
        cases = {
            "cut short": text[: len(text) // 2],
            "not json": b"enemy,player\n",
            "other json": b'{"hello": 1}\n',
            "a count made negative": text.replace(b'"matches": 10,', b'"matches": -10,', 1),
            "sums that disagree": text.replace(b'"enemy_wins": ', b'"enemy_wins": 1', 1),
            "a later format": text.replace(b'"janken_stats_shard": 3', b'"janken_stats_shard": 4', 1),
            "an earlier format": text.replace(b'"janken_stats_shard": 3', b'"janken_stats_shard": 2', 1),
        }
        for what, data in cases.items():
            with self.subTest(damage=what):
                damaged = self.path("damaged.json")
                with open(damaged, "wb") as shard:
                    shard.write(data)
                self.refused([a[0], damaged], damaged + ": ")
        self.refused([a[0], self.path("nowhere.json")], self.path("nowhere.json") + ": cannot read: ")

    def test_counts_that_its_matches_cannot_have_are_refused_naming_the_file(self):
        # Each damage alone, in the first pairing of the second shard: near
        # 2^63, where a sum of the shards would overflow, or within range but
        # more or fewer than the shard's 10 matches of 10 rounds of 30 games
        # can give.
        near = 2 ** 63 - 1000
        a = self.shards(self.RUN, 2)
        with open(a[1]) as shard:
            whole = json.load(shard)
        cases = {
            "attempts near 2^63": ("attempts", near),
            "fewer attempts than games": ("attempts", 2999),
            "more attempts than 1000 a game": ("attempts", 3000001),
            "enemy hands near 2^63": ("enemy_hands", [near, 0, 0]),
            "enemy hands that are not its attempts": ("enemy_hands", [1, 1, 1]),
            "a histogram near 2^63": ("round_wins_histogram", [near] + [0] * 30),
            "a histogram of other wins": ("round_wins_histogram", [100] + [0] * 30),
            "match sums near 2^63": ("match_sums", None),
            "a resample near 2^63": ("resample_scores", near),
            "a resample total no match gives": ("resample_totals", 7),
            "undecided games near 2^63": ("undecided_games", near),
        }
        for what, (member, value) in cases.items():
            with self.subTest(damage=what):
                damaged = json.loads(json.dumps(whole))
                pairing = damaged["pairings"][0]
                if member == "match_sums":
                    pairing[member][3] = near
                elif member.startswith("resample_"):
                    pairing[member][0] = value
                else:
                    pairing[member] = value
                path = self.path("damaged.json")
                self.write_shard(path, damaged)
                self.refused([a[0], path], path + ": a damaged shard: pairing 1: ")

    def test_counts_that_fixed_throws_cannot_have_are_refused(self):
        for form in ("throws:40", "kaggle"):
            with self.subTest(form=form):
                a = self.shards(self.RUN + ["--form", form], 2, form.replace(":", ""))
                with open(a[1]) as shard:
                    whole = json.load(shard)
                pairing = whole["pairings"][0]
                throws = pairing["attempts"] // pairing["matches"]
                cases = {
                    "an attempt more than its throws": ("attempts", pairing["attempts"] + 1),
                    "an undecided game, which no throw is": ("undecided_games", 1),
                    "score sums near 2^63": ("score_sums", [pairing["matches"], 2 ** 63 - 1000, 0]),
                    "a score no match gives": ("score_sums", [pairing["matches"], -throws * pairing["matches"] - 1,
                                                              throws * throws * pairing["matches"]]),
                }
                for what, (member, value) in cases.items():
                    with self.subTest(damage=what):
                        damaged = json.loads(json.dumps(whole))
                        damaged["pairings"][0][member] = value
                        path = self.path("damaged.json")
                        self.write_shard(path, damaged)
                        self.refused([a[0], path], path + ": a damaged shard: pairing 1: ")

    def test_a_pairing_past_the_last_player_is_refused(self):
        a = self.shards(self.RUN, 2)
        with open(a[1]) as shard:
            damaged = json.load(shard)
        # Pairing 2 of enemy 0 named as enemy 0 against player 1, and then
        # as player 1 + 2 = 3 of a side of 2 players: not where a row is.
        damaged["pairings"][3]["enemy"], damaged["pairings"][3]["player"] = 0, 3
        path = self.path("damaged.json")
        self.write_shard(path, damaged)
        self.refused([a[0], path], path + ": a damaged shard: its pairings out of order")

    def test_texts_a_terminal_would_act_on_are_refused_as_a_handshake_refuses_them(self):
        # A program that forfeits every match: three in a row at the start
        # of each shard, each with its reason.
        program = "command:%s %s wrong-word" % (sys.executable, MISBEHAVING)
        run = ["--seed", SEED, "--key", KEY, "--enemy", "1", "--player", program, "--matches", "6", "--rounds", "1",
               "--games", "5", "--jobs", "1"]
        a = self.shards(run, 2, "texts")
        with open(a[1]) as shard:
            whole = json.load(shard)
        self.assertEqual(whole["pairings"][0]["leading_forfeits"], 3, "the test needs forfeits to damage")
        title, clear, c1, reversal = "\x1b]0;yours now\x07", "\x1b[2J\x1b[H", "\u009b2J", "\u202e"
        cases = {
            "a title change in a program's name": ("program_name", title),
            "a line end in a program's name": ("program_name", "two\nlines"),
            "a space in a program's name": ("program_name", "my bot"),
            "a screen clear in a command": ("name", "command:true " + clear),
            "a C1 control in a command": ("name", "command:true " + c1),
            "a reversal mark in a command": ("name", "command:true " + reversal),
            "a screen clear in the last forfeit": ("last_forfeit", "x forfeited " + clear),
            "a line end in a leading reason": ("leading_reasons", "x forfeited\nmatch 9"),
        }
        for what, (member, text) in cases.items():
            with self.subTest(damage=what):
                damaged = json.loads(json.dumps(whole))
                if member in ("program_name", "name"):
                    damaged["players"][0][member] = text
                elif member == "leading_reasons":
                    damaged["pairings"][0][member][1] = text
                else:
                    damaged["pairings"][0][member] = text
                path = self.path("damaged.json")
                self.write_shard(path, damaged)
                result = stats("--merge", "--format", "table", a[0], path)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, b"")
                line = result.stderr.decode()
                self.assertTrue(line.startswith("janken-stats: --merge: " + path + ": a damaged shard: "), line)
                self.assertEqual(line.count("\n"), 1, line)
                self.assertFalse(any(c in line for c in "\x1b\x07\u009b\u202e"), line)
        # What a live run writes is taken: a command of any UTF-8 and a
        # program that never started, named by its command, spaces and all.
        hands = self.path("手.txt")
        with open(hands, "w") as recorded:
            recorded.write("rsp\n")
        run = ["--seed", SEED, "--key", KEY, "--enemy", "1", "--player", "recorded:" + hands,
               "--player", "command:nonexistent-program --x",
               "--matches", "6", "--rounds", "1", "--games", "5"]
        paths = self.shards(run, 2, "live")
        with open(paths[0]) as shard:
            self.assertEqual(json.load(shard)["players"][1]["program_name"], "nonexistent-program --x")
        merged = stats("--merge", "--format", "table", *paths)
        self.assertEqual(merged.returncode, 3, merged.stderr)
        self.assertEqual(merged.stdout.decode(), stats(*run, "--format", "table").stdout.decode())

    def test_a_pipe_that_nothing_writes_to_says_what_the_merge_waits_for(self):
        a = self.shards(self.RUN, 2)
        pipe = self.path("shard-pipe")
        os.mkfifo(pipe)
        merge = subprocess.Popen([JANKEN_STATS, "--merge", "--format", "csv", a[0], pipe], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        try:
            # The notice, within the second and a margin; nothing at all, as
            # before, would leave the merge waiting here unseen.
            ready, _, _ = select.select([merge.stderr], [], [], 20)
            self.assertTrue(ready, "no word of what the merge waits for")
            notice = merge.stderr.readline().decode()
            with open(a[1], "rb") as shard, open(pipe, "wb") as writer:
                writer.write(shard.read())
            output, errors = merge.communicate(timeout=60)
        finally:
            if merge.poll() is None:
                merge.kill()
                merge.communicate()
        self.assertEqual(notice, "janken-stats: --merge: %s: waiting for it to open: a pipe opens once something "
                                 "writes to it\n" % pipe)
        self.assertEqual(merge.returncode, 0, errors)
        self.assertEqual(output, stats(*self.RUN, "--format", "csv").stdout)

    def test_shards_without_resamples_rank_without_an_interval_column(self):
        a = self.shards(self.RUN, 2)
        paths = []
        for k, path in enumerate(a):
            with open(path) as shard:
                data = json.load(shard)
            data["resamples"] = 0
            for pairing in data["pairings"]:
                pairing["resample_scores"] = pairing["resample_totals"] = []
            paths.append(self.path("unresampled-%d.json" % k))
            self.write_shard(paths[-1], data)
        merged = stats("--merge", "--format", "table", *paths)
        self.assertEqual(merged.returncode, 0, merged.stderr)
        text = merged.stdout.decode()
        ranking = text[text.index("\nRanked by the field mean"):]
        header = next(line for line in ranking.splitlines() if line.lstrip().startswith("rank"))
        self.assertEqual(header.split(), ["rank", "enemy", "mean"])
        for line in ranking.splitlines():
            self.assertEqual(line, line.rstrip(), "a column left empty")
        self.assertNotIn("resamples of the", ranking)
        # Beside the run itself, whose shards keep the resamples.
        self.assertIn("95% interval", stats(*self.RUN, "--format", "table").stdout.decode())

    def test_a_directory_is_refused_with_the_reason(self):
        self.refused([self.directory.name], self.directory.name + ": cannot read: Is a directory")

    def test_the_command_lines_that_cannot_shard_or_merge(self):
        cases = [
            (["--shard", "1/2"], "--shard: every shard must play the same run: give its --seed"),
            (["--seed", "1", "--shard", "0/2"], "--shard: '0/2' is not K/N"),
            (["--seed", "1", "--shard", "3/2"], "--shard: '3/2' is not K/N"),
            (["--seed", "1", "--shard", "2"], "--shard: '2' is not K/N"),
            (["--seed", "1", "--shard", "1/2", "--per-match"], "so --per-match does not apply"),
            (["--seed", "1", "--shard", "1/2", "--svg", self.path("x.svg")], "so --svg does not apply"),
            (["--seed", "1", "--shard", "1/2", "--format", "table"], "so --format does not apply"),
            (["--seed", "1", "--shard", "1/2", "--anchor", "random"], "so --anchor does not apply"),
            (["--merge"], "--merge: name the shards' files"),
            (["--merge", "--enemy", "1", "x.json"], "--merge: the run comes from its shards, so --enemy"),
            (["--merge", "--matches=5", "x.json"], "--merge: the run comes from its shards, so --matches"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                result = stats(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr.decode())

    def test_the_shards_of_a_run_of_programs_are_of_one_key(self):
        program = "command:%s %s some-matches" % (sys.executable, MISBEHAVING)
        run = ["--seed", SEED, "--enemy", "1", "--player", program, "--matches", "6", "--rounds", "1", "--games", "3"]
        refused = stats(*run, "--shard", "1/2")
        self.assertEqual(refused.returncode, 2)
        self.assertIn("--shard: every shard must play the same run: give its --key", refused.stderr.decode())
        a = self.shards(run + ["--key", KEY], 2, "keyed")
        other = self.shards(run + ["--key", "f" * 32], 2, "other")
        with open(a[0]) as shard:
            self.assertEqual(json.load(shard)["key"], KEY)
        self.refused([a[0], other[1]], other[1] + ": a shard of another run: key '" + "f" * 32 + "', where ")
        # Without programs, no key: one that is given changes nothing.
        with open(self.shards(self.RUN + ["--key", KEY], 1, "built-in")[0]) as shard:
            self.assertEqual(json.load(shard)["key"], "")

    def test_a_shard_is_json_that_names_its_part_of_the_run(self):
        shard = json.loads(stats(*self.RUN, "--shard", "2/3").stdout)
        self.assertEqual((shard["shard"], shard["shards"], shard["seed"]), (2, 3, int(SEED)))
        # Matches 6 to 12 of 20: seven of them, for every pairing.
        self.assertEqual([p["matches"] for p in shard["pairings"]], [7, 7, 7, 7])


if __name__ == "__main__":
    unittest.main()
