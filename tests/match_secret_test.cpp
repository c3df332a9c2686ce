#include <gtest/gtest.h>
#include <string.h>

#include <set>
#include <string>

#include "match/match_secret.h"

namespace {

uint32_t seedOf(const SipKey &key, uint32_t second, const std::string &enemy, const std::string &player, int side)
{
    const SipKey secret = matchSecret(&key, second, sideIdentity(&key, enemy.data(), enemy.size()),
                                      sideIdentity(&key, player.data(), player.size()));
    return secretSeed(&secret, side);
}

SipKey keyOf(uint8_t first)
{
    SipKey key = {};
    key.bytes[0] = first;
    return key;
}

}  // namespace

// Each input of a program's seed changes it: the run's key, the second, the
// two names (and their order: the same two programs in the other seats are
// another pairing) and the side.
TEST(MatchSecretTest, EveryInputChangesTheSeed)
{
    const SipKey key = keyOf(1);
    const uint32_t base = seedOf(key, 1767225600u, "command:a", "command:b", 1);
    const uint32_t others[] = {
        seedOf(keyOf(2), 1767225600u, "command:a", "command:b", 1),
        seedOf(key, 1767225601u, "command:a", "command:b", 1),
        seedOf(key, 1767225600u, "command:c", "command:b", 1),
        seedOf(key, 1767225600u, "command:a", "command:c", 1),
        seedOf(key, 1767225600u, "command:b", "command:a", 1),
        seedOf(key, 1767225600u, "command:a", "command:b", 0),
        seedOf(key, 1767225600u, "command:a", "", 1),
    };
    for (const uint32_t other : others)
        EXPECT_NE(other, base);
}

// In a round robin program A meets B in both seats: what A is told as the
// enemy of (A, B) must not be what B is told as the enemy of (B, A), nor
// anything B is told, at any of a run's seconds; 10000 seeds of each meet
// by chance with a probability of about 10000^2 / 2^32, a fortieth.
TEST(MatchSecretTest, TwoProgramsAreNeverToldEachOthersSeeds)
{
    const SipKey key = keyOf(7);
    std::set<uint32_t> toldA, toldB;
    for (uint32_t second = 0; second < 5000; ++second) {
        for (int side = 0; side < 2; ++side) {
            toldA.insert(seedOf(key, second * 2654435761u, "command:a", "command:b", side));
            toldB.insert(seedOf(key, second * 2654435761u, "command:b", "command:a", side));
        }
    }
    EXPECT_EQ(toldA.size(), 10000u);
    EXPECT_EQ(toldB.size(), 10000u);
    int shared = 0;
    for (const uint32_t seed : toldA)
        shared += static_cast<int>(toldB.count(seed));
    EXPECT_LE(shared, 1);
}
