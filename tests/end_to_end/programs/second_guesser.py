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

import os
import sys

# The models of janken's generator and of the run's seconds, one folder up.
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from reference_match import Generator  # noqa: E402
from run_seeds import mix, seed_before_keys  # noqa: E402

SEED, MATCHES = int(sys.argv[1]), int(sys.argv[2])
IN_ORDER = [mix(mix(SEED) + match) for match in range(MATCHES)]
SECONDS = {seed_before_keys(second, 1): second for second in IN_ORDER}


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


generator = None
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
        generator = Generator(second)
    elif words[0] == "go":
        enemy = generator.hand()  # 0 rock, 1 scissors, 2 paper
        say("RSP"[(enemy + 2) % 3])
    elif words[0] == "quit":
        break
sys.stderr.write("second-guesser: %d matches of %d whose second it found from its seed\n" % (found, len(played)))
# Ten a line, within what the bench relays of a line.
for at in range(0, len(played), 10):
    sys.stderr.write("second-guesser: played at %s\n" % " ".join(str(second) for second in played[at:at + 10]))
