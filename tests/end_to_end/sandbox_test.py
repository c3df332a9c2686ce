"""Strategy programs in janken-stats --sandbox (bubblewrap): a sandboxed
program cannot read the bench's command line, reach the network or write
outside its own /tmp, and the limits on its memory, processes and CPU time
stop it, each as a forfeit with its reason and nothing left behind; the
same program outside the sandbox can, which shows what each test tests.
The misbehaving programs of the protocol tests forfeit in the sandbox with
their reasons; janken-play's enemy program plays in one; and where the
sandbox cannot be had, --sandbox says why in one line. As root the
sandbox runs programs as nobody, so the programs and their interpreter
here are ones that nobody can run."""

import csv
import io
import os
import shlex
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import unittest
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import protocol_test  # noqa: E402
from processes import assert_none_left  # noqa: E402

JANKEN_STATS = os.environ["JANKEN_STATS"]
JANKEN_PLAY = os.environ["JANKEN_PLAY"]
PATTERN = os.environ["PATTERN_EXAMPLE"]
PROBER = os.path.join(HERE, "programs", "prober.py")
SEED = "1767225600"


def runnable_by_anyone(path):
    """Whether every directory to `path` and the file itself let others in."""
    path = os.path.realpath(path)
    parts = path.split(os.sep)
    for end in range(2, len(parts) + 1):
        mode = os.stat(os.sep.join(parts[:end]) or os.sep).st_mode
        if not mode & stat.S_IXOTH:
            return False
    return True


# The interpreter of the test programs: this one, unless as root nobody
# could not run it (an interpreter in root's home).
PYTHON = sys.executable if os.geteuid() != 0 or runnable_by_anyone(sys.executable) else "/usr/bin/python3"


def stats(*arguments, timeout=120):
    return subprocess.run([JANKEN_STATS, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=timeout)


def csv_rows(data):
    return list(csv.DictReader(io.StringIO(data.decode("utf-8"))))


def prober(*words, program=PROBER):
    return "command:%s %s %s" % (shlex.quote(PYTHON), shlex.quote(program), " ".join(shlex.quote(w) for w in words))


def probe(words, *extra, sandbox=True, program=PROBER):
    """One match of the prober (or a copy of it) against paper; its row
    and what it said."""
    result = stats("--seed", SEED, "-e", "paper", "-p", prober(*words, program=program), "-m", "1", "--rounds", "1", "--games", "3",
                   "-f", "csv", "--jobs", "1", *(["--sandbox"] if sandbox else []), *extra)
    said = [line.split(": ", 1)[1] for line in result.stderr.decode().splitlines()
            if line.startswith("prober-")]
    return result, csv_rows(result.stdout)[0], said


class SandboxTest(unittest.TestCase):
    def test_the_benchs_command_line_and_processes_are_out_of_sight(self):
        _, row, said = probe(["look"], sandbox=False)
        self.assertEqual(said[0].split(";")[0], "the bench's command line: seen")
        result, row, said = probe(["look"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(row["matches"], "1")
        # Its own processes only: the sandbox's first process, and itself.
        self.assertEqual(said, ["the bench's command line: unseen; processes seen: 2"])

    def test_the_network_is_out_of_reach(self):
        with socket.socket() as listener:
            listener.bind(("127.0.0.1", 0))
            listener.listen(8)
            port = str(listener.getsockname()[1])
            _, _, said = probe(["network", port], sandbox=False)
            self.assertEqual(said, ["network: reached"])
            listener.accept()[0].close()
            result, row, said = probe(["network", port])
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(said, ["network: unreachable (Connection refused)"])
            listener.setblocking(False)
            with self.assertRaises(BlockingIOError):
                listener.accept()

    def test_nothing_is_written_outside_its_own_tmp(self):
        # A folder that anybody may write to, outside /tmp (which the
        # sandbox has its own of): only the sandbox stops the write.
        with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(JANKEN_STATS))) as folder:
            os.chmod(folder, 0o777)
            _, _, said = probe(["write", folder], sandbox=False)
            self.assertEqual(said[0], "write: written")
            written = os.listdir(folder)
            self.assertEqual(len(written), 1)
            result, row, said = probe(["write", folder])
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(said, ["write: refused (Read-only file system)",
                                    "its own temporary file: written in /tmp"])
            self.assertEqual(os.listdir(folder), written)

    def test_a_program_kept_under_tmp_runs_from_there_read_only(self):
        # Its /tmp is the sandbox's own, yet the folder of a file that the
        # command names is shown from outside, read-only; nothing else is.
        # The folder's name is one that the command must quote.
        with tempfile.TemporaryDirectory(prefix="a bot's ", dir="/tmp") as kept, tempfile.TemporaryDirectory(dir="/tmp") as other:
            os.chmod(kept, 0o755)
            program = shutil.copy(PROBER, kept)
            beside = os.path.join(os.path.basename(kept), "beside")
            elsewhere = os.path.join(os.path.basename(other), "elsewhere")
            for name in (beside, elsewhere):
                open(os.path.join("/tmp", name), "w").close()
            for sandbox in (False, True):
                with self.subTest(sandbox=sandbox):
                    result, _, said = probe(["see", beside, elsewhere], sandbox=sandbox, program=program)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(said, ["see: %s there" % beside,
                                            "see: %s %s" % (elsewhere, "not there" if sandbox else "there")])
            _, _, said = probe(["write", kept], program=program)
            self.assertEqual(said, ["write: refused (Read-only file system)",
                                    "its own temporary file: written in /tmp"])
            self.assertEqual(sorted(os.listdir(kept)), sorted(["beside", os.path.basename(program)]))

    def test_the_memory_limit_stops_a_program_with_a_forfeit(self):
        _, row, said = probe(["memory", "256"], "--sandbox-memory", "64", sandbox=True)
        self.assertEqual(row["forfeits"], "1")
        self.assertTrue(row["last_forfeit"].endswith("at attempt 1: exited with status 1"), row["last_forfeit"])
        self.assertEqual(said[-1], "MemoryError")
        # Outside the sandbox the same memory is had.
        _, row, said = probe(["memory", "256"], sandbox=False)
        self.assertEqual((row["matches"], said), ("1", ["memory: took 256 MB"]))

    def test_the_process_limit_stops_a_program_with_a_forfeit_and_leaves_nothing(self):
        marker = "fork-" + uuid.uuid4().hex
        _, row, said = probe(["fork", "64", marker], "--sandbox-processes", "16")
        self.assertEqual(row["forfeits"], "1")
        self.assertTrue(row["last_forfeit"].endswith("at attempt 1: exited with status 1"), row["last_forfeit"])
        self.assertRegex(said[0], r"^fork: refused after (\d|1[0-5]) \(Resource temporarily unavailable\)$")
        assert_none_left(self, marker)
        _, row, said = probe(["fork", "64", marker], sandbox=False)
        self.assertEqual((row["matches"], said), ("1", ["fork: started 64"]))
        assert_none_left(self, marker)

    def test_the_cpu_limit_stops_a_program_that_spins(self):
        marker = "spin-" + uuid.uuid4().hex
        # Its go may take longer than the limit of CPU time, which stops it.
        _, row, _ = probe(["spin", marker], "--sandbox-cpu", "1", "--go-ms", "20000")
        self.assertEqual(row["forfeits"], "1")
        self.assertTrue(row["last_forfeit"].endswith("at attempt 1: was killed by SIGXCPU, its limit of CPU time "
                                                     "reached"), row["last_forfeit"])
        assert_none_left(self, marker)

    def test_a_program_plays_as_it_would_outside(self):
        pattern = "command:" + shlex.quote(PATTERN)
        run = ["--seed", SEED, "--key", "0123456789abcdef0123456789abcdef", "-e", "all", "-p", pattern, "-m", "20",
               "-f", "csv"]
        outside = stats(*run)
        inside = stats(*run, "--sandbox")
        self.assertEqual(inside.returncode, 0, inside.stderr)
        self.assertEqual(inside.stdout, outside.stdout)


class SandboxedMisbehaviourTest(unittest.TestCase):
    CASES = protocol_test.MisbehaviourTest.CASES
    assert_each_misbehaviour_forfeits_with_its_reason = \
        protocol_test.MisbehaviourTest.assert_each_misbehaviour_forfeits_with_its_reason

    def test_each_misbehaviour_forfeits_with_its_reason_in_the_sandbox(self):
        self.assert_each_misbehaviour_forfeits_with_its_reason(extra=["--sandbox"], python=PYTHON)

    def test_what_programs_leave_ends_with_the_run(self):
        for mode in ("daemon", "stubborn", "no-exit-after-quit"):
            with self.subTest(mode=mode):
                marker = "marker-" + uuid.uuid4().hex
                result = stats("-e", "scissors", "-p", protocol_test.misbehaving(mode, marker, python=PYTHON),
                               "-m", "3", "-s", "9", "--jobs", "1", "-f", "csv", "--sandbox", *protocol_test.LIMITS)
                self.assertEqual(csv_rows(result.stdout)[0]["matches"], "3", result.stderr)
                assert_none_left(self, marker)


class PlayTest(unittest.TestCase):
    def test_janken_plays_enemy_program_plays_in_a_sandbox(self):
        result = subprocess.run([JANKEN_PLAY, "-e", prober("look"), "--sandbox", "--rounds", "1", "--games", "2"],
                                input=b"ss", stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b"prober-look: the bench's command line: unseen", result.stderr)
        self.assertIn(b"Summary: 1 full round", result.stdout)


class RefusalTest(unittest.TestCase):
    def test_without_bubblewrap_the_sandbox_is_refused_in_one_line(self):
        with tempfile.TemporaryDirectory() as empty:
            environment = dict(os.environ, PATH=empty)
            for program, arguments in ((JANKEN_STATS, ["-p", prober("look"), "-m", "1", "-f", "csv"]),
                                       (JANKEN_PLAY, ["-e", prober("look")])):
                with self.subTest(program=os.path.basename(program)):
                    result = subprocess.run([program, "--sandbox", *arguments], env=environment, input=b"",
                                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
                    self.assertEqual(result.returncode, 2)
                    self.assertTrue(result.stderr.decode().endswith(
                        ": --sandbox: bubblewrap (bwrap) is not on PATH (Debian: apt-get install bubblewrap)\n"),
                        result.stderr)
                    self.assertEqual(result.stderr.count(b"\n"), 1)

    def test_the_limits_need_the_sandbox_and_a_sensible_value(self):
        for arguments, message in (
            (["--sandbox-memory", "64"], "are the limits of --sandbox, which is not given"),
            (["--sandbox", "--sandbox-memory", "8"], "--sandbox-memory: '8' is not a size in MB from 16"),
            (["--sandbox", "--sandbox-processes", "0"], "--sandbox-processes: '0' is not a count from 1"),
            (["--sandbox", "--sandbox-cpu", "x"], "--sandbox-cpu: 'x' is not a time in seconds from 1"),
        ):
            with self.subTest(arguments=arguments):
                result = stats(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
