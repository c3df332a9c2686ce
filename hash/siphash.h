#ifndef JANKEN_HASH_SIPHASH_H
#define JANKEN_HASH_SIPHASH_H

#include <stddef.h>
#include <stdint.h>

// SipHash-2-4 (Aumasson and Bernstein, 2012): a keyed hash that, for a
// secret 128-bit key, nobody can tell from random, nor learn the key from.
// The key and the message are bytes; the 64-bit result is the little-endian
// reading of the eight bytes the published examples list.

struct SipKey {
    uint8_t bytes[16];
};

uint64_t sipHash64(const SipKey *key, const void *message, size_t size);

// The 128-bit variant: the same rounds, its two halves as published (the
// first eight bytes in `low`).
struct SipHash128 {
    uint64_t low;
    uint64_t high;
};

SipHash128 sipHash128(const SipKey *key, const void *message, size_t size);

#endif
