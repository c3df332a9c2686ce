#include "console/console.h"

// A linear congruential generator written out here, so that a clock second
// gives the same run on every platform and standard library.

// Each thread has its own, so that the workers of a run each draw their
// matches' values as janken would.
static thread_local uint32_t generatorState;

void seedGenerator(uint32_t seed)
{
    generatorState = seed;
    // Seeding draws one value and discards it.
    nextRandomValue();
}

int32_t nextRandomValue()
{
    generatorState = generatorState * 22695477u + 1u;
    return static_cast<int32_t>((generatorState >> 16) & 0x7FFFu);
}
