"""A strategy program for the tests that plays rock and, at the first go
of the first match of its first copy, creates the file named by its first
argument, waits until the one named by its second exists, and exits. Any
further argument is a marker that the tests look for among the running
processes."""

import os
import sys
import time

READY, GO = sys.argv[1], sys.argv[2]


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "janken":
        say("janken 1 waits-for-file")
    elif words[0] == "go":
        if not os.path.exists(READY):
            open(READY, "w").close()
            while not os.path.exists(GO):
                time.sleep(0.01)
            sys.exit(0)
        say("R")
    elif words[0] == "quit":
        break
