#include "console/console.h"

#include "hash/siphash.h"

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

void seedGeneratorFromSecret(const SipKey *secret, uint64_t step)
{
    uint8_t counter[8];
    for (int i = 0; i < 8; ++i)
        counter[i] = static_cast<uint8_t>(step >> (8 * i));
    generatorState = static_cast<uint32_t>(sipHash64(secret, counter, sizeof counter) >> 32);
}

int32_t nextRandomValue()
{
    generatorState = generatorState * 22695477u + 1u;
    return static_cast<int32_t>((generatorState >> 16) & 0x7FFFu);
}
