#include "match/match_seconds.h"

uint32_t mixSecond(uint32_t second)
{
    // Each step is invertible (a shift xored in, a product by an odd
    // number), so the whole is a bijection of the 32-bit seconds; the
    // multiplications carry low bits up and the shifts carry them down.
    uint32_t x = second;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

uint32_t matchSecond(uint32_t seed, int64_t match)
{
    return mixSecond(static_cast<uint32_t>(mixSecond(seed) + static_cast<uint64_t>(match)));
}
