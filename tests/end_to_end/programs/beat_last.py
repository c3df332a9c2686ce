"""A first strategy program as a newcomer writes it from docs/protocol.md:
the hand that beats the other side's last one, rock to begin with. Against
strategies that answer it in kind it meets draws for ever."""

import sys

BEATS = {"R": "P", "S": "R", "P": "S"}
last = None
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "janken":
        print("janken 1 beat-last-py", flush=True)
    elif words[0] == "match":
        last = None
    elif words[0] == "go":
        print(BEATS[last] if last else "R", flush=True)
    elif words[0] == "result":
        last = words[2]
    elif words[0] == "quit":
        break
