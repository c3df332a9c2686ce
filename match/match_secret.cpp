#include "match/match_secret.h"

static void putLittleEndian(uint8_t *bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t sideIdentity(const SipKey *runKey, const char *name, size_t length)
{
    return sipHash64(runKey, name, length);
}

SipKey matchSecret(const SipKey *runKey, uint32_t second, uint64_t enemyIdentity, uint64_t playerIdentity)
{
    // The 128-bit variant, whose rounds differ from the 64-bit one that
    // hashes the names: no name can be mistaken for this message.
    uint8_t message[4 + 4 + 8 + 8] = {'m', 'a', 't', 'c'};
    putLittleEndian(message + 4, second, 4);
    putLittleEndian(message + 8, enemyIdentity, 8);
    putLittleEndian(message + 16, playerIdentity, 8);
    const SipHash128 hash = sipHash128(runKey, message, sizeof message);
    SipKey secret;
    putLittleEndian(secret.bytes, hash.low, 8);
    putLittleEndian(secret.bytes + 8, hash.high, 8);
    return secret;
}

uint32_t secretSeed(const SipKey *secret, int side)
{
    // Nine bytes, apart from the generator's eight-byte counters.
    const uint8_t message[9] = {'s', 'e', 'e', 'd', 0, 0, 0, 0, static_cast<uint8_t>(side & 1)};
    return static_cast<uint32_t>(sipHash64(secret, message, sizeof message) >> 32);
}
