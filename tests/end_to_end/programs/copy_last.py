"""A strategy program for the tests that opens each match with paper and
then plays the other side's previous hand, read from the protocol's own
letters."""

import sys

last = "P"
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "janken":
        print("janken 1 copy-last-program", flush=True)
    elif words[0] == "match":
        last = "P"
    elif words[0] == "go":
        print(last, flush=True)
    elif words[0] == "result":
        last = words[2]
    elif words[0] == "quit":
        break
