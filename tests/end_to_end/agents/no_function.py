"""A file with no function at all: nothing to play."""

ANSWER = 0
