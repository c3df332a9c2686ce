"""A Kaggle-style agent that leans on Python's random module, on state kept
in globals and on the order of a set of strings, each of which a match
must start afresh from for its replay to repeat."""

import random

BEATS = {0: 1, 1: 2, 2: 0}  # the action that beats each
NAMES = {"rock": 0, "paper": 1, "scissors": 2}
seen = []
opening = NAMES[next(iter(set(NAMES)))]


def agent(observation, configuration):
    if observation.step == 0:
        return opening
    seen.append(observation.lastOpponentAction)
    if len(seen) > 10 and random.random() < 0.5:
        return BEATS[max(range(3), key=seen.count)]
    return random.randrange(3)
