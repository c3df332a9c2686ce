#include "console/key_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "console/signal_handlers_posix.h"

// After Esc or a byte of a longer character, the rest of the key comes
// within this gap, and is taken with it.
static const int KEY_TAIL_GAP_MS = 50;
static const int KEY_MAX_BYTES = 32;
// A resize is told once no other has come for this long: a window dragged
// to a new size sends many.
static const int RESIZE_SETTLE_MS = 100;

static const int FATAL_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
static const int FATAL_SIGNAL_COUNT = sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0];

static bool raw = false;
static struct termios savedSettings;
static struct termios keySettings;
static struct sigaction savedActions[FATAL_SIGNAL_COUNT];
static struct sigaction savedStop;
static struct sigaction savedContinue;
static struct sigaction savedResize;
// The resize handler writes a byte here, so that the wait for a key, which
// watches both, cannot miss one between a check and the wait.
static int resizePipe[2] = {-1, -1};
static char promptText[1024];
// 0 while the prompt is being changed, so that a handler never writes half.
static volatile sig_atomic_t promptLength = 0;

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

static void writeAll(const char *bytes, size_t length)
{
    for (size_t done = 0; done < length;) {
        const ssize_t written = write(STDOUT_FILENO, bytes + done, length - done);
        if (written <= 0)
            break;
        done += static_cast<size_t>(written);
    }
}

static void catchStop(int signalNumber);

// Continued: the keys again, when the terminal is ours. In the background
// the terminal stays as it is; the read then stops the program until fg,
// which continues it again.
static void takeTerminalBack(int)
{
    const int savedErrno = errno;
    if (raw && tcgetpgrp(STDIN_FILENO) == getpgrp() && tcsetattr(STDIN_FILENO, TCSAFLUSH, &keySettings) == 0) {
        writeAll("\n", 1);
        writeAll(promptText, static_cast<size_t>(promptLength));
    }
    errno = savedErrno;
}

// Ctrl+Z: the terminal as it was before stopping, since the shell takes it
// over; the stop itself by the default action, then this handler again.
static void catchStop(int signalNumber)
{
    const int savedErrno = errno;
    restoreTerminal();
    struct sigaction stop = {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(signalNumber, &stop, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signalNumber);
    raise(signalNumber);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    // Here after the continue.
    stop.sa_handler = catchStop;
    sigaction(signalNumber, &stop, nullptr);
    errno = savedErrno;
}

static void noteResize(int)
{
    const int savedErrno = errno;
    const char byte = 0;
    if (write(resizePipe[1], &byte, 1) < 0) {
        // Full: a resize is waiting to be told already.
    }
    errno = savedErrno;
}

static bool openResizePipe()
{
    if (pipe(resizePipe) != 0)
        return false;
    for (const int end : resizePipe) {
        // Not passed on to a strategy program, and never blocking the handler.
        fcntl(end, F_SETFD, FD_CLOEXEC);
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

static void closeResizePipe()
{
    for (int &end : resizePipe) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

// Empties the pipe; whether a resize was in it.
static bool drainResizes()
{
    bool any = false;
    char bytes[64];
    while (read(resizePipe[0], bytes, sizeof bytes) > 0)
        any = true;
    return any;
}

void setKeyPrompt(const char *bytes, size_t length)
{
    promptLength = 0;
    if (length > sizeof promptText)
        length = sizeof promptText;
    memcpy(promptText, bytes, length);
    promptLength = static_cast<sig_atomic_t>(length);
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
    keySettings = keys;
    raw = tcsetattr(STDIN_FILENO, TCSAFLUSH, &keys) == 0;
    if (raw) {
        struct sigaction action = {};
        sigemptyset(&action.sa_mask);
        action.sa_handler = catchStop;
        sigaction(SIGTSTP, nullptr, &savedStop);
        if (savedStop.sa_handler != SIG_IGN)
            sigaction(SIGTSTP, &action, nullptr);
        action.sa_handler = takeTerminalBack;
        sigaction(SIGCONT, &action, &savedContinue);
        if (openResizePipe()) {
            // SA_RESTART: the program's other reads and writes go on as ever.
            action.sa_handler = noteResize;
            action.sa_flags = SA_RESTART;
            sigaction(SIGWINCH, &action, &savedResize);
        }
    }
    return raw;
}

void stopKeys()
{
    restoreTerminal();
    if (!raw)
        return;
    raw = false;
    releaseSignals(FATAL_SIGNALS, FATAL_SIGNAL_COUNT, savedActions);
    sigaction(SIGTSTP, &savedStop, nullptr);
    sigaction(SIGCONT, &savedContinue, nullptr);
    if (resizePipe[0] >= 0) {
        sigaction(SIGWINCH, &savedResize, nullptr);
        closeResizePipe();
    }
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

// Waits for a byte of input or a resize: true for the byte, false for the
// resize, told once the size has settled (or a key comes meanwhile).
static bool waitForByteOrResize()
{
    if (resizePipe[0] < 0)
        return true;
    for (;;) {
        struct pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {resizePipe[0], POLLIN, 0}};
        const int count = poll(ready, 2, -1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 || ready[0].revents != 0)
            return true;  // the read tells what there is, the end included
        if (!drainResizes())
            continue;
        for (;;) {
            struct pollfd settling[2] = {{STDIN_FILENO, POLLIN, 0}, {resizePipe[0], POLLIN, 0}};
            const int more = poll(settling, 2, RESIZE_SETTLE_MS);
            if (more < 0 && errno == EINTR)
                continue;
            if (more <= 0 || settling[0].revents != 0 || !drainResizes())
                return false;
        }
    }
}

int nextKey()
{
    if (raw && !waitForByteOrResize())
        return KEY_RESIZE;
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
