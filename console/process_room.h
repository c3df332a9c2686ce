#ifndef JANKEN_CONSOLE_PROCESS_ROOM_H
#define JANKEN_CONSOLE_PROCESS_ROOM_H

#include <stdint.h>

// How much more this process may take of what the system limits it to,
// so that a run can size itself to fit rather than fail part way.
struct ProcessRoom {
    // Files (pipes included) it may still open, and processes and threads
    // its user may still start; -1 where there is no such limit, or it
    // cannot be told.
    int64_t files;
    int64_t tasks;
    // The limits themselves, for a message; -1 as above.
    int64_t fileLimit;
    int64_t taskLimit;
};

ProcessRoom processRoom();

#endif
