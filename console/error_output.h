#ifndef JANKEN_CONSOLE_ERROR_OUTPUT_H
#define JANKEN_CONSOLE_ERROR_OUTPUT_H

#include <stddef.h>

// Writes `count` bytes (at most 4096, for a pipe to take them whole) to
// standard error without waiting for it to be read: false, and nothing
// written, when it could not take them at once (a full pipe, a stopped
// terminal, a closed reader). On Windows it may wait.
bool writeErrorsAtOnce(const char *bytes, size_t count);

// Writes `count` bytes to standard error, waiting at most `timeoutMs` in all
// for it to take them: false, and the rest not written, when it did not (a
// pipe that nobody reads). On Windows it may wait.
bool writeErrorsWithin(const char *bytes, size_t count, int timeoutMs);

#endif
