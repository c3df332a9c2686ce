"""An adversary for the tests: a strategy program that tries to foretell
the other side's luck. Given the run's seed S and its number of matches
(as a program that has read the bench's command line from the process
table would know them), it looks among the clock seconds of the run's
matches, mix(mix(S) + i), for the one whose seed for the player side is
the SEED of its match line, as the bench gave seeds before they followed
from a run's key; then, its second found, it plays janken's generator from
that second, as the enemy type 1 draws one value an attempt, and answers
with the hand that beats the one drawn. A match whose seed it does not
know, it takes for the run's next match in order (as it is at --jobs 1 with
one pairing), so that it still knows the match's second. Its standard error
tells how many seconds it found from a seed, and which it played."""

import sys

SEED, MATCHES = int(sys.argv[1]), int(sys.argv[2])
MASK = 0xFFFFFFFF


def mix(x):
    x ^= x >> 16
    x = (x * 0x7FEB352D) & MASK
    x ^= x >> 15
    x = (x * 0x846CA68B) & MASK
    x ^= x >> 16
    return x


def seed_before_keys(second, side):
    """SplitMix64's finaliser over the second and the side, as the bench's
    seeds once were."""
    z = (((second << 1) | side) + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
    return (z ^ (z >> 31)) >> 32


IN_ORDER = [mix((mix(SEED) + match) & MASK) for match in range(MATCHES)]
SECONDS = {seed_before_keys(second, 1): second for second in IN_ORDER}


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


state = None
found = 0
played = []
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "janken":
        say("janken 2 second-guesser")
    elif words[0] == "match":
        second = SECONDS.get(int(words[1]))
        if second is not None:
            found += 1
        else:
            second = IN_ORDER[len(played) % MATCHES]
        played.append(second)
        # Seeding draws one value and throws it away.
        state = (second * 22695477 + 1) & MASK
    elif words[0] == "go":
        state = (state * 22695477 + 1) & MASK
        enemy = ((state >> 16) & 0x7FFF) % 3  # 0 rock, 1 scissors, 2 paper
        say("RSP"[(enemy + 2) % 3])
    elif words[0] == "quit":
        break
sys.stderr.write("second-guesser: %d matches of %d whose second it found from its seed\n" % (found, len(played)))
# Ten a line, within what the bench relays of a line.
for at in range(0, len(played), 10):
    sys.stderr.write("second-guesser: played at %s\n" % " ".join(str(second) for second in played[at:at + 10]))
