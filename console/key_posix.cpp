#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"
#include "console/signal_handlers_posix.h"

// The key comes from the controlling terminal, not from standard input, so
// that it is a fresh press even when the menu number came from a file.

// After a byte that may start a longer key (an escape sequence, a
// multi-byte character), the rest of the key is read for as long as bytes
// keep coming within this gap, so none of it is left for the shell.
static const int KEY_TAIL_GAP_MS = 50;
static const int KEY_MAX_BYTES = 32;

static const int FATAL_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
static const int FATAL_SIGNAL_COUNT = sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0];

static int terminalFd = -1;
static struct termios savedSettings;
static struct sigaction savedActions[FATAL_SIGNAL_COUNT];

static void restoreTerminal(int when)
{
    tcsetattr(terminalFd, when, &savedSettings);
}

// Puts the terminal back before dying of the signal as usual. The handler
// is reset on entry, so raising the signal again takes the default action.
static void restoreAndDie(int signalNumber)
{
    restoreTerminal(TCSANOW);
    raise(signalNumber);
}

static void catchFatalSignals()
{
    catchSignals(FATAL_SIGNALS, FATAL_SIGNAL_COUNT, restoreAndDie, savedActions);
}

static void releaseFatalSignals()
{
    releaseSignals(FATAL_SIGNALS, FATAL_SIGNAL_COUNT, savedActions);
}

static bool enterKeyMode()
{
    struct termios raw = savedSettings;
    // No echo, and each byte as it comes instead of a line ended by Enter.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    // Ctrl+C, Ctrl+\ and Ctrl+Z are keys like any other, not signals.
    raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    // Ctrl+V and Ctrl+O reach the program instead of the line discipline.
    raw.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    // Ctrl+S and Ctrl+Q are keys, not flow control that would swallow them.
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
    // Block until one byte has come, with no time limit.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Flushing drops what was typed before the prompt came (a second Enter
    // after the menu number, a key pressed while the run went on), so only
    // a press made after it ends the wait.
    return tcsetattr(terminalFd, TCSAFLUSH, &raw) == 0;
}

// Reads one byte; a read interrupted by a signal that did not end the
// process is retried. Returns -1 when the terminal has gone away.
static int readByte()
{
    for (;;) {
        unsigned char byte;
        ssize_t count = read(terminalFd, &byte, 1);
        if (count == 1)
            return byte;
        if (count < 0 && errno == EINTR)
            continue;
        return -1;
    }
}

static bool byteFollowsSoon()
{
    struct pollfd ready = {terminalFd, POLLIN, 0};
    for (;;) {
        int count = poll(&ready, 1, KEY_TAIL_GAP_MS);
        if (count < 0 && errno == EINTR)
            continue;
        return count > 0 && (ready.revents & POLLIN) != 0;
    }
}

static int readKey()
{
    int first = readByte();
    // A plain ASCII byte other than Esc is the whole key.
    if (first != 0x1B && first < 0x80)
        return first;
    for (int taken = 1; taken < KEY_MAX_BYTES && byteFollowsSoon(); ++taken) {
        if (readByte() < 0)
            break;
    }
    return first;
}

int waitForKey()
{
    terminalFd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (terminalFd < 0)
        return -1;
    if (tcgetattr(terminalFd, &savedSettings) != 0) {
        close(terminalFd);
        return -1;
    }

    catchFatalSignals();
    int key = -1;
    if (enterKeyMode())
        key = readKey();
    // Flushing drops anything still queued, so nothing of the key is left
    // for whatever reads the terminal next.
    restoreTerminal(TCSAFLUSH);
    releaseFatalSignals();

    close(terminalFd);
    terminalFd = -1;
    return key;
}
