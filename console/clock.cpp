/*
 * Asks the system clock anew at each call.
 */
#include <time.h>

#include "console/console.h"

uint32_t clockSeconds()
{
    // A failed reading, -1, comes out as 4294967295.
    return static_cast<uint32_t>(time(nullptr));
}
