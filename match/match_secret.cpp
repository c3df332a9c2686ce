/*
 * Derives a match's generator secret and both sides' seeds from the run's key, by hashing short
 * messages of fixed layout. sideIdentity first turns a name of any length into the eight bytes
 * that matchKeys packs into them.
 */
#include "match/match_secret.h"

// Writes the low byte first on every host, so the same inputs give the same message bytes
// everywhere.
static void putLittleEndian(uint8_t *bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t sideIdentity(const SipKey *runKey, const char *name, size_t length)
{
    return sipHash64(runKey, name, length);
}

MatchKeys matchKeys(const SipKey *runKey, uint32_t second, const uint64_t identity[2],
                    const uint64_t drawIdentity[2])
{
    MatchKeys keys;
    // Each message starts with four letters and is 24 or 17 bytes long, and
    // the names' hashes are of the 64-bit variant: none can be another.
    uint8_t match[4 + 4 + 8 + 8] = {'m', 'a', 't', 'c'};
    putLittleEndian(match + 4, second, 4);
    putLittleEndian(match + 8, drawIdentity[0], 8);
    putLittleEndian(match + 16, drawIdentity[1], 8);
    const SipHash128 hash = sipHash128(runKey, match, sizeof match);
    putLittleEndian(keys.secret.bytes, hash.low, 8);
    putLittleEndian(keys.secret.bytes + 8, hash.high, 8);
    for (int side = 0; side < 2; ++side) {
        uint8_t seed[4 + 4 + 1 + 8] = {'s', 'e', 'e', 'd'};
        putLittleEndian(seed + 4, second, 4);
        seed[8] = static_cast<uint8_t>(side);
        // The index is the other side's: side 0's seed is made from identity[1], side 1's from
        // identity[0].
        putLittleEndian(seed + 9, identity[1 - side], 8);
        keys.seeds[side] = static_cast<uint32_t>(sipHash64(runKey, seed, sizeof seed) >> 32);
    }
    return keys;
}
