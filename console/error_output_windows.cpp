#include "console/error_output.h"

#include <stdio.h>

// A Windows pipe has no write that gives up when it is full: this one
// waits, as any write to standard error does.
bool writeErrorsAtOnce(const char *bytes, size_t count)
{
    const bool written = fwrite(bytes, 1, count, stderr) == count;
    return fflush(stderr) == 0 && written;
}

bool writeErrorsWithin(const char *bytes, size_t count, int)
{
    return writeErrorsAtOnce(bytes, count);
}
