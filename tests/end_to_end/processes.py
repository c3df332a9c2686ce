"""The processes a test started, found by a marker on their command line."""

import os


def processes_with(marker):
    """The ids of the processes whose command line holds `marker` as one
    of its words."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                arguments = cmdline.read().split(b"\0")
        except OSError:
            continue
        if marker.encode() in arguments:
            found.append(int(pid))
    return found
