#ifndef JANKEN_MATCH_MATCH_SECRET_H
#define JANKEN_MATCH_MATCH_SECRET_H

#include <stddef.h>
#include <stdint.h>

#include "hash/siphash.h"

// What a match with a strategy program draws from in place of its clock
// second, by SipHash-2-4 keyed with the run's 128-bit key: a program, which
// sees its seed and the other side's hands, would need the key to tell the
// other side's next draw, or another program's seed (2^128 keys to try,
// where the clock second and janken's generator had 2^32).

// A side of the match as the keys tell it apart: its strategy's name (a
// program's `command:CMD` whole), or "" for a recorded file.
uint64_t sideIdentity(const SipKey *runKey, const char *name, size_t length);

// What a keyed match needs: the secret that seeds the built-in side's
// generator (console/console.h), and each side's `match SEED`, side 0 the
// enemy, 1 the player.
struct MatchKeys {
    SipKey secret;
    uint32_t seeds[2];
};

// `drawIdentity[side]` is a built-in side's identity, and that of "" for a
// program or a recorded file, so that two programs in the same seat against
// the same built-in side at the same second meet the same draws, as a
// paired comparison wants. `identity[side]` is each side's own. A side's
// seed follows from its seat and the other side's identity: the seeds a
// copy of a program is told, in its seat, are never its opponent's, which
// sits in the other.
MatchKeys matchKeys(const SipKey *runKey, uint32_t second, const uint64_t identity[2],
                    const uint64_t drawIdentity[2]);

#endif
