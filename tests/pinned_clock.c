/* Preloaded into the program under test, so that its clock reads the
 * second given in JANKEN_PINNED_SECOND and a run can be repeated. */
#include <stdlib.h>
#include <time.h>

time_t time(time_t *out)
{
    const char *second = getenv("JANKEN_PINNED_SECOND");
    time_t now = second ? (time_t)strtoll(second, NULL, 10) : (time_t)0;
    if (out)
        *out = now;
    return now;
}
