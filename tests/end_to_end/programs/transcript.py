"""A strategy program for the tests that speaks the protocol version given
as its first argument, writes every line it is sent to the file named by
its second, and plays rock."""

import sys

version, log_path = sys.argv[1], sys.argv[2]
with open(log_path, "a", encoding="ascii") as log:
    for line in sys.stdin:
        log.write(line)
        log.flush()
        words = line.split()
        if not words:
            continue
        if words[0] == "janken":
            print("janken %s transcript-v%s" % (version, version), flush=True)
        elif words[0] == "go":
            print("R", flush=True)
        elif words[0] == "quit":
            break
