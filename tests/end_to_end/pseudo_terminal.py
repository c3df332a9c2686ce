"""A program run as a person runs it at a terminal: in a session of its
own whose controlling terminal is a fresh pseudo-terminal. The test holds
the terminal's other side (the master) as the keyboard and screen, and
keeps a descriptor of the program's side open, to read the terminal's
settings afterwards. Also a program whose standard error alone is a
pseudo-terminal, its output piped, as when a person sends the output to
a file."""

import fcntl
import os
import resource
import select
import signal
import struct
import subprocess
import termios
import time


class PseudoTerminal:
    def __init__(self, argv, stdin=None, env=None, ignore_hangup=False, typed_before_start=b"", columns=None,
                 cwd=None, rows=24, stderr_at_terminal=False):
        self.master, self.terminal = os.openpty()
        if columns is not None:
            fcntl.ioctl(self.terminal, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.settings_before = termios.tcgetattr(self.terminal)
        self.screen = b""
        # Keys already queued when the program starts, as when a person
        # types while a piped run is still starting.
        os.write(self.master, typed_before_start)

        def become_terminal_session():
            os.setsid()
            fcntl.ioctl(1, termios.TIOCSCTTY, 0)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            if ignore_hangup:
                signal.signal(signal.SIGHUP, signal.SIG_IGN)

        self.process = subprocess.Popen(
            argv,
            stdin=stdin if stdin is not None else self.terminal,
            stdout=self.terminal,
            # Piped unless asked for at the terminal, where a person sees it.
            stderr=self.terminal if stderr_at_terminal else subprocess.PIPE,
            preexec_fn=become_terminal_session,
            env=env,
            cwd=cwd,
        )

    def resize(self, rows, columns):
        """Gives the terminal a new size, as a window dragged to it does:
        the size, then SIGWINCH to the program (which the system sends too,
        where it does)."""
        fcntl.ioctl(self.terminal, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        os.killpg(self.process.pid, signal.SIGWINCH)

    def close(self):
        if self.process.poll() is None:
            # The whole session: a child the program started goes too.
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        if self.process.stderr is not None:
            self.process.stderr.close()
        for fd in (self.master, self.terminal):
            try:
                os.close(fd)
            except OSError:
                pass

    def read_screen(self, timeout):
        """Adds what reaches the screen within `timeout`; False if nothing
        did, or the terminal is gone."""
        try:
            ready, _, _ = select.select([self.master], [], [], timeout)
            if not ready:
                return False
            self.screen += os.read(self.master, 65536)
        except OSError:
            return False
        return True

    def wait_for_screen(self, ending, timeout=10):
        deadline = time.monotonic() + timeout
        while not self.screen.endswith(ending):
            if time.monotonic() > deadline:
                raise AssertionError("screen never ended with %r: %r" % (ending, self.screen))
            self.read_screen(0.05)

    def wait_for_key_mode(self, timeout=10):
        """Waits until the program has the terminal in its key mode, so that
        a key pressed now meets the program's settings, not the shell's."""
        deadline = time.monotonic() + timeout
        while termios.tcgetattr(self.terminal)[3] & (termios.ECHO | termios.ICANON):
            if time.monotonic() > deadline:
                raise AssertionError("the program never took the terminal for its keys")
            time.sleep(0.01)


def read_until_closed(main):
    """What a pseudo-terminal shows until its program has closed it; the
    descriptor is closed then."""
    shown = b""
    while True:
        try:
            chunk = os.read(main, 65536)
        except OSError:
            break
        if not chunk:
            break
        shown += chunk
    os.close(main)
    return shown


def run_with_stderr_at_terminal(argv, columns, env=None, timeout=300):
    """Runs `argv` to its end with its standard output piped and its
    standard error a pseudo-terminal `columns` wide: its status, its
    output and what the terminal showed."""
    main, terminal = os.openpty()
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    process = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=terminal, env=env)
    os.close(terminal)
    output, _ = process.communicate(timeout=timeout)
    return process.returncode, output, read_until_closed(main)
