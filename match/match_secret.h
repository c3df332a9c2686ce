#ifndef JANKEN_MATCH_MATCH_SECRET_H
#define JANKEN_MATCH_MATCH_SECRET_H

#include <stddef.h>
#include <stdint.h>

#include "hash/siphash.h"

// What a match with a strategy program draws from in place of its clock
// second: a secret that follows from the run's 128-bit key, the second and
// the two sides, by SipHash-2-4 keyed with the run's key. Its generator and
// the programs' seeds follow from the secret in turn, so that a program,
// which sees its seed and the other side's hands, would need the run's key
// to tell the other side's next draw, or another program's seed: 2^128
// keys to try, where the clock second and janken's generator have 2^32.

// A side of the match as the secret tells it apart: its strategy's name
// (a program's `command:CMD` whole), or "" for a side whose hands are
// fixed beforehand and draw nothing (a recorded file, a person).
uint64_t sideIdentity(const SipKey *runKey, const char *name, size_t length);

SipKey matchSecret(const SipKey *runKey, uint32_t second, uint64_t enemyIdentity, uint64_t playerIdentity);

// A program's `match SEED` from the secret: side 0 the enemy, 1 the player.
uint32_t secretSeed(const SipKey *secret, int side);

#endif
