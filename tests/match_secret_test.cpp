#include <gtest/gtest.h>
#include <string.h>

#include <set>
#include <string>

#include "match/match_secret.h"

namespace {

// A side: its name, and whether it is built in (it draws).
struct Side {
    std::string name;
    bool draws;
};

MatchKeys keysOf(const SipKey &key, uint32_t second, const Side &enemy, const Side &player)
{
    const Side *sides[2] = {&enemy, &player};
    uint64_t identity[2], drawIdentity[2];
    for (int side = 0; side < 2; ++side) {
        identity[side] = sideIdentity(&key, sides[side]->name.data(), sides[side]->name.size());
        drawIdentity[side] = sides[side]->draws ? identity[side] : sideIdentity(&key, "", 0);
    }
    return matchKeys(&key, second, identity, drawIdentity);
}

SipKey keyOf(uint8_t first)
{
    SipKey key = {};
    key.bytes[0] = first;
    return key;
}

bool sameSecret(const MatchKeys &a, const MatchKeys &b)
{
    return memcmp(a.secret.bytes, b.secret.bytes, sizeof a.secret.bytes) == 0;
}

const Side A = {"command:a", false}, B = {"command:b", false}, BIASED = {"biased", true}, MARKOV = {"markov", true};
const uint32_t SECOND = 1767225600u;

}  // namespace

// A program's seed follows from the run's key, the second, its seat and the
// other side; the built-in side's draws from the key, the second and the
// built-in side in its seat. Each changes what it should, and only that.
TEST(MatchSecretTest, EachInputChangesWhatItShould)
{
    const SipKey key = keyOf(1);
    const MatchKeys base = keysOf(key, SECOND, A, BIASED);
    const struct {
        const char *what;
        MatchKeys keys;
        bool sameSeed;
        bool sameDraws;
    } cases[] = {
        {"another key", keysOf(keyOf(2), SECOND, A, BIASED), false, false},
        {"another second", keysOf(key, SECOND + 1, A, BIASED), false, false},
        {"another built-in side", keysOf(key, SECOND, A, MARKOV), false, false},
        // Another program against the same side: the same draws and seed,
        // so that a comparison of two programs is paired match by match.
        {"another program", keysOf(key, SECOND, B, BIASED), true, true},
        // The same two in the other seats: another match.
        {"the seats swapped", keysOf(key, SECOND, BIASED, A), false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.keys.seeds[0] == base.seeds[0], c.sameSeed) << c.what;
        EXPECT_EQ(sameSecret(c.keys, base), c.sameDraws) << c.what;
    }
}

// In a round robin a program sits in one seat or the other, a copy of it in
// each, and meets everyone at the same seconds, itself too: whatever a copy
// in one seat is told, over 5000 seconds and every opponent, it is never
// what its opponent is told in a match they play. 20000 seeds a seat meet
// by chance with a probability of 20000^2 / 2^32, about a tenth, where a
// seed that follows from the seat and the other side alone (not also from
// who is told it) would be shared at every second.
TEST(MatchSecretTest, NoCopyOfAProgramIsToldItsOpponentsSeed)
{
    const SipKey key = keyOf(7);
    const Side field[] = {A, B, {"command:c", false}, {"command:d", false}};
    std::set<uint32_t> toldInSeat[2];
    for (uint32_t at = 0; at < 5000; ++at) {
        const uint32_t second = at * 2654435761u;
        for (const Side &enemy : field) {
            for (const Side &player : field) {
                const MatchKeys keys = keysOf(key, second, enemy, player);
                toldInSeat[0].insert(keys.seeds[0]);
                toldInSeat[1].insert(keys.seeds[1]);
            }
        }
    }
    // Each seat's seeds, one an opponent and second: 20000 of them.
    EXPECT_GE(toldInSeat[0].size(), 19990u);
    EXPECT_GE(toldInSeat[1].size(), 19990u);
    int shared = 0;
    for (const uint32_t seed : toldInSeat[0])
        shared += static_cast<int>(toldInSeat[1].count(seed));
    EXPECT_LE(shared, 2);
}
