#include "player/external.h"

uint32_t externalSeed(uint32_t second, int side)
{
    // SplitMix64's finaliser: neighbouring seconds and the two sides give
    // seeds with nothing visibly in common.
    uint64_t z = ((static_cast<uint64_t>(second) << 1) | static_cast<uint64_t>(side & 1)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}
