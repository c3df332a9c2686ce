#!/usr/bin/env python3
"""A janken strategy program: plays the hand that beats the other side's
most frequent hand of the match so far, at random among ties.

It speaks the line protocol of docs/protocol.md on its standard input and
output, and so plays on either side of janken-stats:

    janken-stats --enemy all --player 'command:python3 examples/strategies/frequency.py'
"""

import random
import sys

BEATS = {"R": "P", "S": "R", "P": "S"}  # the hand that beats each


def main():
    rng = random.Random(0)
    seen = {"R": 0, "S": 0, "P": 0}
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "janken":
            print("janken 2 frequency-py", flush=True)
        elif words[0] == "match":
            # Each match starts afresh from its seed, so that it plays the
            # same whichever copy of the program is given it.
            rng = random.Random(int(words[1]))
            seen = {"R": 0, "S": 0, "P": 0}
        elif words[0] == "go":
            most = max(seen.values())
            favourites = [hand for hand in "RSP" if seen[hand] == most]
            print(BEATS[rng.choice(favourites)], flush=True)
        elif words[0] == "result":
            seen[words[2]] += 1
        elif words[0] == "quit":
            return
        # Any other line is for a later version of the protocol.


if __name__ == "__main__":
    main()
