"""A strategy program for the tests that plays rock and, at the first go
of each copy, tries one thing a sandbox should stop, named by its first
argument, and says on standard error how it went:
  look           whether any process's command line holds --seed (the
                 bench's does), and how many processes it sees
  network PORT   whether a TCP connection to 127.0.0.1:PORT is made
  write DIR      whether a file can be made in DIR, and one in $TMPDIR
  see NAME...    whether each NAME is there in /tmp (a name, not a path,
                 so that the bench does not take it for a file to show)
  memory MB      takes MB megabytes (a MemoryError ends it)
  fork N         starts N sleeping processes (ends it with status 1 when
                 the system refuses one)
  spin           thinks for ever, on the CPU
Any further argument is a marker that the tests look for among the
running processes."""

import os
import socket
import sys
import tempfile
import time

MODE = sys.argv[1]
ARGUMENT = sys.argv[2] if len(sys.argv) > 2 else ""


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def tell(text):
    sys.stderr.write(text + "\n")
    sys.stderr.flush()


def look():
    seen, processes = False, 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        processes += 1
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                seen = seen or b"--seed" in cmdline.read().split(b"\0")
        except OSError:
            pass
    tell("the bench's command line: %s; processes seen: %d" % ("seen" if seen else "unseen", processes))


def network():
    try:
        socket.create_connection(("127.0.0.1", int(ARGUMENT)), timeout=2).close()
        tell("network: reached")
    except OSError as error:
        tell("network: unreachable (%s)" % error.strerror)


def write():
    path = os.path.join(ARGUMENT, "written-by-prober-%d" % os.getpid())
    try:
        with open(path, "w") as written:
            written.write("here\n")
        tell("write: written")
    except OSError as error:
        tell("write: refused (%s)" % error.strerror)
    with tempfile.NamedTemporaryFile("w", prefix="prober-") as private:
        private.write("mine\n")
        private.flush()
        tell("its own temporary file: written in %s" % os.path.dirname(private.name))


def fork():
    started = 0
    try:
        for _ in range(int(ARGUMENT)):
            if os.fork() == 0:
                time.sleep(30)
                os._exit(0)
            started += 1
    except OSError as error:
        tell("fork: refused after %d (%s)" % (started, error.strerror))
        sys.exit(1)
    tell("fork: started %d" % started)


def misbehave():
    if MODE == "look":
        look()
    elif MODE == "network":
        network()
    elif MODE == "write":
        write()
    elif MODE == "memory":
        taken = bytearray(int(ARGUMENT) << 20)
        tell("memory: took %d MB" % (len(taken) >> 20))
    elif MODE == "fork":
        fork()
    elif MODE == "see":
        for name in sys.argv[2:]:
            tell("see: %s %s" % (name, "there" if os.path.exists(os.path.join("/tmp", name)) else "not there"))
    elif MODE == "spin":
        while True:
            pass


first = True
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "janken":
        say("janken 1 prober-" + MODE)
    elif words[0] == "go":
        if first:
            first = False
            misbehave()
        say("R")
    elif words[0] == "quit":
        break
