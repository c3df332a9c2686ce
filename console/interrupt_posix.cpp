#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "console/child_process.h"
#include "console/interrupt.h"
#include "console/signal_handlers_posix.h"

// SIGPIPE too: output into a pipe whose reader has gone (`| head -1`)
// ends the process as any of the others would.
static const int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
static const int SIGNAL_COUNT = sizeof SIGNALS / sizeof SIGNALS[0];

static char text[1024];
// 0 while the text is being changed, so that a handler never writes half.
static volatile sig_atomic_t textLength = 0;
static bool installed = false;
static bool watching = false;
static struct sigaction savedActions[SIGNAL_COUNT];

static void writeAndDie(int signalNumber)
{
    // Left as it was found, for a thread interrupted between a call and
    // its look at errno.
    const int savedErrno = errno;
    for (size_t done = 0, length = static_cast<size_t>(textLength); done < length;) {
        const ssize_t written = write(STDERR_FILENO, text + done, length - done);
        if (written <= 0)
            break;
        done += static_cast<size_t>(written);
    }
    // The strategy programs are in process groups of their own, which the
    // terminal's Ctrl+C does not reach: they end here, or would outlive us.
    killEveryChildProcess();
    errno = savedErrno;
    // SA_RESETHAND put the default action back: raising again takes it.
    raise(signalNumber);
}

static void install()
{
    if (installed)
        return;
    installed = true;
    catchSignals(SIGNALS, SIGNAL_COUNT, writeAndDie, savedActions);
}

void setInterruptText(const char *bytes, size_t length)
{
    textLength = 0;
    if (length > sizeof text)
        length = sizeof text;
    memcpy(text, bytes, length);
    textLength = static_cast<sig_atomic_t>(length);
    install();
}

void watchInterrupts()
{
    watching = true;
    install();
}

void clearInterruptText()
{
    textLength = 0;
    if (!installed || watching)
        return;
    installed = false;
    releaseSignals(SIGNALS, SIGNAL_COUNT, savedActions);
}
