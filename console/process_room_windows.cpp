#include "console/process_room.h"

// Windows sets no per-process limit on handles or threads that a run would
// meet before the machine itself ran short.
ProcessRoom processRoom()
{
    return {-1, -1, -1, -1};
}
