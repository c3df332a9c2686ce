"""janken-stats within the system's limits on open files and on a user's
processes and threads: it fits its workers to them, so that its output is
the one any --jobs gives and no program is blamed for the bench's own
shortage; it refuses a run with no room for even one worker, and when the
room runs out part way it stops with one line, neither aborting nor
leaving a process behind. A limit on processes does not hold root, so as
root the programs run as nobody."""

import os
import resource
import shlex
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from processes import assert_none_left  # noqa: E402

JANKEN_STATS = os.environ["JANKEN_STATS"]
PATTERN = os.environ["PATTERN_EXAMPLE"]
PROGRAMS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "programs")
SEED = "1767225600"
# The key that the programs' matches draw from, the same for runs compared.
KEY = "0123456789abcdef0123456789abcdef"
AS_ROOT = os.geteuid() == 0
# Who the limited runs run as: a user that the limit on processes holds.
USER = 65534 if AS_ROOT else os.getuid()
GROUP = 65534 if AS_ROOT else os.getgid()
# Popen's keywords that start a process as that user.
AS_USER = {"user": USER, "group": GROUP, "extra_groups": []} if AS_ROOT else {}


def run_limited(arguments, files=None, tasks=None, **popen):
    def limit():
        if files is not None:
            resource.setrlimit(resource.RLIMIT_NOFILE, (files, files))
        if tasks is not None:
            resource.setrlimit(resource.RLIMIT_NPROC, (tasks, tasks))

    return subprocess.Popen([JANKEN_STATS, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            preexec_fn=limit, **AS_USER, **popen)


def tasks_of(user):
    """The processes and threads that `user` runs now, as the limit counts them."""
    count = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/status" % pid) as status:
                fields = dict(line.split(":", 1) for line in status if ":" in line)
        except OSError:
            continue
        if int(fields["Uid"].split()[0]) == user:
            count += int(fields["Threads"])
    return count


class FilesTest(unittest.TestCase):
    RUN = ["--seed", SEED, "--key", KEY, "--enemy", "all", "--matches", "200", "--rounds", "2", "--games", "5",
           "--format", "csv"]

    def test_the_workers_fit_the_open_files_and_the_output_is_that_of_one(self):
        marker = "files-%d" % os.getpid()
        run = self.RUN + ["--player", "command:%s %s" % (shlex.quote(PATTERN), marker)]
        single = subprocess.run([JANKEN_STATS, *run, "--jobs", "1"], capture_output=True, timeout=300)
        self.assertEqual(single.returncode, 0, single.stderr)
        # 64 files: room for some of 256 workers, each with its program.
        limited = run_limited(run + ["--jobs", "256"], files=64)
        out, errors = limited.communicate(timeout=300)
        self.assertEqual(limited.returncode, 0, errors)
        self.assertEqual(out, single.stdout)
        self.assertNotIn(b"start", errors)
        lines = errors.decode().splitlines()
        self.assertEqual(len(lines), 1, errors)
        self.assertRegex(lines[0], r"^janken-stats: \d+ workers instead of 256: the limit of 64 open files "
                                   r"\(ulimit -n\) leaves room for \d+ workers")
        assert_none_left(self, marker)

    def test_a_run_with_no_room_for_one_worker_is_refused(self):
        run = self.RUN + ["--player", "command:" + shlex.quote(PATTERN)]
        limited = run_limited(run, files=12)
        out, errors = limited.communicate(timeout=300)
        self.assertEqual(limited.returncode, 1, errors)
        self.assertEqual(out, b"")
        self.assertEqual(errors.decode(), "janken-stats: no room to run the programs: the limit of 12 open files "
                                          "(ulimit -n) leaves room for 0 workers, each with its 1 program needing "
                                          "6 of them\n")


class TasksTest(unittest.TestCase):
    def test_the_workers_fit_the_users_processes_and_threads(self):
        marker = "tasks-%d" % os.getpid()
        run = ["--seed", SEED, "--key", KEY, "--enemy", "all",
               "--player", "command:%s %s" % (shlex.quote(PATTERN), marker),
               "--matches", "100", "--rounds", "2", "--games", "5", "--format", "csv"]
        single = subprocess.run([JANKEN_STATS, *run, "--jobs", "1"], capture_output=True, timeout=300)
        # Room for a few workers beside what the user runs already.
        limited = run_limited(run + ["--jobs", "64"], tasks=tasks_of(USER) + 40)
        out, errors = limited.communicate(timeout=300)
        self.assertEqual(limited.returncode, 0, errors)
        self.assertEqual(out, single.stdout)
        self.assertNotIn(b"terminate", errors)
        self.assertRegex(errors.decode(), r"^janken-stats: \d+ workers instead of 64: the limit of \d+ processes "
                                          r"and threads of its user \(ulimit -u\)")
        assert_none_left(self, marker)

    def test_room_that_runs_out_part_way_stops_the_run_with_one_line(self):
        """A program's first copy exits at its first go (a forfeit) once
        other processes of the user have taken all its room: the copy that
        should replace it cannot start, which is the bench's shortage."""
        if not os.access("/usr/bin/python3", os.X_OK):
            self.skipTest("no /usr/bin/python3 for the program to run as another user")
        marker = "room-%d" % os.getpid()
        with tempfile.TemporaryDirectory() as directory:
            os.chmod(directory, 0o777)
            ready, go = os.path.join(directory, "ready"), os.path.join(directory, "go")
            program = "command:/usr/bin/python3 %s %s %s %s" % (
                shlex.quote(os.path.join(PROGRAMS, "waits_for_file.py")), ready, go, marker)
            limit = tasks_of(USER) + 20
            limited = run_limited(["--seed", SEED, "--enemy", "1", "--player", program, "--matches", "5",
                                   "--rounds", "1", "--games", "5", "--jobs", "1", "--format", "csv"], tasks=limit)
            hogs = []
            try:
                deadline = time.monotonic() + 60
                while not os.path.exists(ready) and time.monotonic() < deadline:
                    time.sleep(0.01)
                self.assertTrue(os.path.exists(ready), "the program never reached its first go")
                # Sleepers of the same user past its limit, started by this
                # process, which the limit does not hold.
                while tasks_of(USER) < limit + 5:
                    hogs.append(subprocess.Popen(["sleep", "60"], **AS_USER))
                open(go, "w").close()
                out, errors = limited.communicate(timeout=120)
            finally:
                for hog in hogs:
                    hog.kill()
                    hog.wait()
                if limited.poll() is None:
                    limited.kill()
                    limited.communicate()
        text = errors.decode()
        self.assertEqual(limited.returncode, 1, text)
        self.assertNotIn("terminate", text)
        self.assertNotIn("given up", text)
        stops = [line for line in text.splitlines() if line.startswith("janken-stats:")]
        self.assertEqual(len(stops), 1, text)
        self.assertTrue(stops[0].startswith("janken-stats: the run stopped, the system's limits leaving it no room "
                                            "(ulimit -n, ulimit -u): waits-for-file could not be started: "), text)
        assert_none_left(self, marker)


if __name__ == "__main__":
    unittest.main()
