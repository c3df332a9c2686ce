#include "console/key_reader.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "console/signal_handlers_posix.h"

// After Esc or a byte of a longer character, the rest of the key comes
// within this gap, and is taken with it.
static const int KEY_TAIL_GAP_MS = 50;
static const int KEY_MAX_BYTES = 32;

static const int FATAL_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
static const int FATAL_SIGNAL_COUNT = sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0];

static bool raw = false;
static struct termios savedSettings;
static struct sigaction savedActions[FATAL_SIGNAL_COUNT];

// The one place the terminal is put back: at stopKeys and in the handler.
static void restoreTerminal()
{
    if (raw)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedSettings);
}

static void restoreAndDie(int signalNumber)
{
    restoreTerminal();
    // Whatever was there before takes the signal now: the default action,
    // or the handler that also ends the strategy programs.
    for (int i = 0; i < FATAL_SIGNAL_COUNT; ++i) {
        if (FATAL_SIGNALS[i] == signalNumber)
            sigaction(signalNumber, &savedActions[i], nullptr);
    }
    raise(signalNumber);
}

bool startKeys()
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedSettings) != 0)
        return false;
    catchSignals(FATAL_SIGNALS, FATAL_SIGNAL_COUNT, restoreAndDie, savedActions);
    struct termios keys = savedSettings;
    // No echo, and each byte as it comes instead of a line ended by Enter.
    keys.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    // ISIG stays: Ctrl+C is still an interrupt, the way out a person knows,
    // and the handler above puts the terminal back first.
    // Ctrl+V reaches the program instead of quoting the next key.
    keys.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    // Ctrl+S and Ctrl+Q are keys (refused), not flow control that would
    // stop the screen.
    keys.c_iflag &= ~static_cast<tcflag_t>(IXON);
    // Block until one byte has come, with no time limit.
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    raw = tcsetattr(STDIN_FILENO, TCSAFLUSH, &keys) == 0;
    return raw;
}

void stopKeys()
{
    restoreTerminal();
    if (!raw)
        return;
    raw = false;
    releaseSignals(FATAL_SIGNALS, FATAL_SIGNAL_COUNT, savedActions);
}

static int readByte()
{
    for (;;) {
        unsigned char byte;
        const ssize_t count = read(STDIN_FILENO, &byte, 1);
        if (count == 1)
            return byte;
        if (count < 0 && errno == EINTR)
            continue;
        return KEY_END;
    }
}

static bool byteFollowsSoon()
{
    struct pollfd ready = {STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const int count = poll(&ready, 1, KEY_TAIL_GAP_MS);
        if (count < 0 && errno == EINTR)
            continue;
        return count > 0 && (ready.revents & POLLIN) != 0;
    }
}

int nextKey()
{
    const int first = readByte();
    if (first == KEY_END || (first != KEY_ESCAPE && first < 0x80))
        return first;
    // From a file, every byte is a key of its own.
    if (!raw)
        return first == KEY_ESCAPE ? KEY_ESCAPE : KEY_OTHER;
    // At a terminal, the rest of a longer key comes at once and is taken
    // with it; Esc alone is followed by nothing.
    int taken = 1;
    for (; taken < KEY_MAX_BYTES && byteFollowsSoon(); ++taken) {
        if (readByte() == KEY_END)
            break;
    }
    return first == KEY_ESCAPE && taken == 1 ? KEY_ESCAPE : KEY_OTHER;
}
