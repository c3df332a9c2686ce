#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/console.h"

// Each text is flushed so it is out before the program goes on, even when
// standard output is a pipe.

// Output that cannot be written (a full disk, a closed descriptor) leaves
// the person nothing to read, so the run ends there with the reason.
static void endOnLostOutput()
{
    const int reason = errno;
    fprintf(stderr, "janken: standard output could not be written: %s\n", strerror(reason));
    exit(1);
}

void writeText(const char *text)
{
    if (fputs(text, stdout) < 0 || fflush(stdout) != 0)
        endOnLostOutput();
}

void writeTextWithNumber(const char *format, int32_t number)
{
    if (printf(format, static_cast<int>(number)) < 0 || fflush(stdout) != 0)
        endOnLostOutput();
}
