"""The processes a test started, found by a marker on their command line."""

import os
import signal
import time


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


def assert_none_left(case, marker):
    """Fails `case` if a process with `marker` is still there after 5 s,
    killing what is left."""
    # A killed process is gone at once; its parent may take a moment to
    # reap it, and a zombie has no command line.
    deadline = time.monotonic() + 5
    while processes_with(marker) and time.monotonic() < deadline:
        time.sleep(0.05)
    left = processes_with(marker)
    for pid in left:
        os.kill(pid, signal.SIGKILL)
    case.assertEqual(left, [], "processes left behind")
