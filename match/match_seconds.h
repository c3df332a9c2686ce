#ifndef JANKEN_MATCH_MATCH_SECONDS_H
#define JANKEN_MATCH_MATCH_SECONDS_H

#include <stdint.h>

// The clock second that match i of a run with seed S is played at:
// mix(mix(S) + i), the sum wrapping at 32 bits. Neighbouring seconds give
// generator streams that are not independent of each other (the generator
// is linear), so the matches of a run are spread over seconds by a fixed
// non-linear bijection: no two matches of a run share a second. The seed
// is mixed first so that runs at neighbouring seeds (a rerun a second
// later) start far apart and share no match but by chance.
uint32_t mixSecond(uint32_t second);

uint32_t matchSecond(uint32_t seed, int64_t match);

#endif
