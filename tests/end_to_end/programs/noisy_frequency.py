"""The frequency counter of examples/strategies/frequency.py, made worse
on purpose: a share of its throws (the first argument, 0 to 1) is a
uniformly random hand instead of its answer. Where the example breaks a
tie between the most frequent hands at random, this one takes the first
of R, S, P; with a share of 0 its answer follows from the counts alone,
and two copies play every match alike."""

import random
import sys

BEATS = {"R": "P", "S": "R", "P": "S"}
share = float(sys.argv[1])
rng = random.Random(0)
seen = {"R": 0, "S": 0, "P": 0}
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "janken":
        print("janken 2 noisy-frequency", flush=True)
    elif words[0] == "match":
        rng = random.Random(int(words[1]))
        seen = {"R": 0, "S": 0, "P": 0}
    elif words[0] == "go":
        # The draw is made whatever the share, so that two shares differ
        # only in the throws that one of them plays at random.
        at_random, hand = rng.random() < share, rng.choice("RSP")
        if not at_random:
            most = max(seen.values())
            hand = BEATS[[h for h in "RSP" if seen[h] == most][0]]
        print(hand, flush=True)
    elif words[0] == "result":
        seen[words[2]] += 1
    elif words[0] == "quit":
        break
