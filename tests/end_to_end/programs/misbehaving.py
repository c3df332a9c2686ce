"""A strategy program for the tests that plays rock and misbehaves in one
way, named by its first argument, at the fifth go of each match (or, for
"stubborn", by staying when its input ends, deaf to polite signals; for
"daemon", by leaving a daemon at its first go and playing on; for
"slow-match" and "slow-goes", by taking 1 s over each match line or 50 ms
over each go): or, when
a second argument names a file that does not exist yet, only once (it
creates the file), or, when it is "seed:N", only in the matches whose seed
N divides. Any further argument is a marker that the tests look
for among the running processes."""

import os
import signal
import subprocess
import sys
import time

MODE = sys.argv[1]
ONCE_FILE = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] != "-" else None
MARKER = sys.argv[3] if len(sys.argv) > 3 else "none"


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


seed = 0
daemon_started = False


def due():
    if ONCE_FILE is None:
        return True
    if ONCE_FILE.startswith("seed:"):
        return seed % int(ONCE_FILE[5:]) == 0
    try:
        with open(ONCE_FILE, "x"):
            return True
    except FileExistsError:
        return False


def start_daemon():
    """A sleeper in a session of its own, twice forked, its parent gone."""
    if os.fork() == 0:
        os.setsid()
        if os.fork() == 0:
            null = os.open(os.devnull, os.O_RDWR)
            for fd in (0, 1, 2):
                os.dup2(null, fd)
            os.execv(sys.executable, [sys.executable, "-c", "import time; time.sleep(30)", MARKER])
        os._exit(0)
    os.wait()


def misbehave():
    out = sys.stdout.buffer
    if MODE == "wrong-word":
        say("rock")
    elif MODE == "two-answers":
        out.write(b"R\nP\n")
        out.flush()
    elif MODE == "no-answer":
        time.sleep(30)
    elif MODE == "huge-line":
        out.write(b"R" * 5000 + b"\n")
        out.flush()
    elif MODE == "binary":
        out.write(b"\x00\xff\x1b[2J\n")
        out.flush()
    elif MODE == "exit":
        sys.exit(4)
    elif MODE == "crash":
        os.kill(os.getpid(), signal.SIGSEGV)
    elif MODE == "close-stdout":
        os.close(1)
        time.sleep(30)
    elif MODE == "child-holds-pipe":
        # A child that inherits the output and outlives this program.
        subprocess.Popen([sys.executable, "-c", "import time; time.sleep(30)", MARKER])
        os._exit(0)
    else:
        return False
    return True


def main():
    global seed, daemon_started
    attempt = 0
    seed_picks = False
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "janken":
            if MODE == "bad-handshake":
                say("hello there")
            elif MODE == "echo":
                say(line.rstrip("\n"))
            elif MODE == "spaced-name":
                say("janken 1 my bot")
            elif MODE == "wrong-version":
                say("janken 3 misbehaving")
            elif MODE == "slow-handshake":
                time.sleep(30)
            else:
                say("janken 1 misbehaving-" + MODE)
        elif words[0] == "match":
            seed = int(words[1])
            attempt = 0
            # "some-matches": answers wrongly in every other match or so, chosen
            # by the match's seed, so forfeits come alone and in runs.
            seed_picks = MODE == "some-matches" and int(words[1]) % 2 == 0
            if MODE == "slow-match":
                time.sleep(1)
        elif words[0] == "go":
            attempt += 1
            if MODE == "slow-goes":
                time.sleep(0.05)
            if MODE == "stderr-flood":
                sys.stderr.write(("flood %d " % attempt) + "x" * 3000 + "\n")
                sys.stderr.write("".join("line %d\n" % i for i in range(200)))
                sys.stderr.flush()
            # One daemon a program: one a match would fork thousands of
            # interpreters over a long run and starve a small machine.
            if MODE == "daemon" and not daemon_started and due():
                start_daemon()
                daemon_started = True
            if attempt == 5 and due() and misbehave():
                continue
            if attempt == 5 and MODE == "some-matches" and seed_picks:
                say("rock")
                continue
            say("R and a comment")
        elif words[0] == "quit":
            if MODE == "no-exit-after-quit":
                signal.signal(signal.SIGTERM, signal.SIG_IGN)
                time.sleep(30)
            return
    if MODE == "stubborn":
        for polite in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(polite, signal.SIG_IGN)
        time.sleep(30)


if __name__ == "__main__":
    main()
