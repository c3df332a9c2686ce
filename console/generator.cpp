#include "console/console.h"

#include "hash/siphash.h"

// A linear congruential generator written out here, so that a clock second
// gives the same run on every platform and standard library; and, for a
// match with a strategy program, a keyed one.

// Each thread has its own, so that the workers of a run each draw their
// matches' values as janken would.
static thread_local uint32_t generatorState;

// The keyed generator's: its secret, the next block's number, and the
// values left of the block drawn last, four of 16 bits in a 64-bit hash.
struct SecretGenerator {
    bool on;
    SipKey secret;
    uint64_t nextBlock;
    uint64_t block;
    int left;
};
static thread_local SecretGenerator secretGenerator;

void seedGenerator(uint32_t seed)
{
    secretGenerator.on = false;
    generatorState = seed;
    // Seeding draws one value and discards it.
    nextRandomValue();
}

void seedSecretGenerator(const SipKey *secret)
{
    secretGenerator.on = true;
    secretGenerator.secret = *secret;
    secretGenerator.nextBlock = 0;
    secretGenerator.left = 0;
}

// Out of the way of janken's own step, which it must not slow.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
static int32_t nextSecretValue()
{
    SecretGenerator &g = secretGenerator;
    if (g.left == 0) {
        uint8_t counter[8];
        for (int i = 0; i < 8; ++i)
            counter[i] = static_cast<uint8_t>(g.nextBlock >> (8 * i));
        g.block = sipHash64(&g.secret, counter, sizeof counter);
        g.nextBlock += 1;
        g.left = 4;
    }
    g.left -= 1;
    return static_cast<int32_t>((g.block >> (16 * g.left)) & 0x7FFFu);
}

int32_t nextRandomValue()
{
    if (secretGenerator.on)
        return nextSecretValue();
    generatorState = generatorState * 22695477u + 1u;
    return static_cast<int32_t>((generatorState >> 16) & 0x7FFFu);
}
