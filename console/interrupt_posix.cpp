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
// Two copies of the file's text: the handler reads the one shown, while
// the other is written.
static char fileTexts[2][1024];
static size_t fileTextLengths[2];
static volatile sig_atomic_t shownFileText = -1;
static volatile sig_atomic_t fileDescriptor = -1;
static bool installed = false;
static bool watching = false;
static struct sigaction savedActions[SIGNAL_COUNT];

static void writeAll(int fd, const char *bytes, size_t length)
{
    for (size_t done = 0; done < length;) {
        const ssize_t written = write(fd, bytes + done, length - done);
        if (written <= 0)
            break;
        done += static_cast<size_t>(written);
    }
}

static void writeAndDie(int signalNumber)
{
    // Left as it was found, for a thread interrupted between a call and
    // its look at errno.
    const int savedErrno = errno;
    const int shown = shownFileText;
    if (shown >= 0 && fileDescriptor >= 0)
        writeAll(fileDescriptor, fileTexts[shown], fileTextLengths[shown]);
    writeAll(STDERR_FILENO, text, static_cast<size_t>(textLength));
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

void setInterruptFileText(int fd, const char *bytes, size_t length)
{
    const int next = shownFileText == 0 ? 1 : 0;
    if (length > sizeof fileTexts[next])
        length = sizeof fileTexts[next];
    memcpy(fileTexts[next], bytes, length);
    fileTextLengths[next] = length;
    fileDescriptor = fd;
    shownFileText = next;
    install();
}

void clearInterruptFileText()
{
    shownFileText = -1;
}
