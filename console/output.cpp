#include <stdio.h>

#include "console/console.h"

// Failed writes are not reported or retried: there is nowhere to report
// them. Each text is flushed so it is out before the program goes on,
// even when standard output is a pipe.

void writeText(const char *text)
{
    fputs(text, stdout);
    fflush(stdout);
}

void writeTextWithNumber(const char *format, int32_t number)
{
    printf(format, static_cast<int>(number));
    fflush(stdout);
}
