#include <windows.h>

#include <io.h>
#include <string.h>

#include "console/child_process.h"
#include "console/interrupt.h"

static char text[1024];
static volatile LONG textLength = 0;
static char fileTexts[2][1024];
static unsigned fileTextLengths[2];
static volatile LONG shownFileText = -1;
static volatile LONG fileDescriptor = -1;
static bool installed = false;
static bool watching = false;

// Runs on a thread of its own; returning FALSE passes the event on to the
// default handler, which ends the process.
static BOOL WINAPI writeAndPassOn(DWORD event)
{
    (void)event;
    const LONG shown = shownFileText;
    if (shown >= 0 && fileDescriptor >= 0)
        _write(fileDescriptor, fileTexts[shown], fileTextLengths[shown]);
    const LONG length = textLength;
    if (length > 0)
        _write(2, text, static_cast<unsigned>(length));
    // The strategy programs' job objects would end them when this process
    // ends; ended first, they cannot write into its last moments.
    killEveryChildProcess();
    return FALSE;
}

void setInterruptText(const char *bytes, size_t length)
{
    InterlockedExchange(&textLength, 0);
    if (length > sizeof text)
        length = sizeof text;
    memcpy(text, bytes, length);
    InterlockedExchange(&textLength, static_cast<LONG>(length));
    if (!installed) {
        installed = true;
        SetConsoleCtrlHandler(writeAndPassOn, TRUE);
    }
}

void watchInterrupts()
{
    watching = true;
    if (!installed) {
        installed = true;
        SetConsoleCtrlHandler(writeAndPassOn, TRUE);
    }
}

void clearInterruptText()
{
    InterlockedExchange(&textLength, 0);
    if (installed && !watching) {
        installed = false;
        SetConsoleCtrlHandler(writeAndPassOn, FALSE);
    }
}

void setInterruptFileText(int fd, const char *bytes, size_t length)
{
    const LONG next = shownFileText == 0 ? 1 : 0;
    if (length > sizeof fileTexts[next])
        length = sizeof fileTexts[next];
    memcpy(fileTexts[next], bytes, length);
    fileTextLengths[next] = static_cast<unsigned>(length);
    InterlockedExchange(&fileDescriptor, fd);
    InterlockedExchange(&shownFileText, next);
    if (!installed) {
        installed = true;
        SetConsoleCtrlHandler(writeAndPassOn, TRUE);
    }
}

void clearInterruptFileText()
{
    InterlockedExchange(&shownFileText, -1);
}
