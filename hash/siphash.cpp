/*
 * Hashes a byte string under a 128-bit key, to 64 or to 128 bits. Both entry points run the whole
 * message through compressed(), then change v2, mix four more rounds and fold the four state words
 * into one. The state is a local value, so calls share nothing.
 */
#include "hash/siphash.h"

namespace {

inline uint64_t rotateLeft(uint64_t x, int n)
{
    return (x << n) | (x >> (64 - n));
}

// Builds the value by shifts, so the host's byte order does not matter: bytes 01 02 give 0x0201.
// `count` may be 0, which gives 0, but not above 8, where the shift would reach 64 bits.
inline uint64_t littleEndian(const uint8_t *bytes, size_t count)
{
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

struct SipState {
    uint64_t v0, v1, v2, v3;

    void round()
    {
        v0 += v1;
        v1 = rotateLeft(v1, 13);
        v1 ^= v0;
        v0 = rotateLeft(v0, 32);
        v2 += v3;
        v3 = rotateLeft(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotateLeft(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotateLeft(v1, 17);
        v1 ^= v2;
        v2 = rotateLeft(v2, 32);
    }

    void rounds(int count)
    {
        for (int i = 0; i < count; ++i)
            round();
    }

    uint64_t folded() const { return v0 ^ v1 ^ v2 ^ v3; }
};

// The key's state and the message compressed into it, two rounds a word,
// its last word holding the length's low byte at the top.
SipState compressed(const SipKey *key, const void *message, size_t size, bool wide)
{
    const uint64_t k0 = littleEndian(key->bytes, 8);
    const uint64_t k1 = littleEndian(key->bytes + 8, 8);
    SipState s = {k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
                  k1 ^ 0x7465646279746573ull};
    // Sets the wide variant's state apart from the start, so `low` is not simply sipHash64 of the
    // same message.
    if (wide)
        s.v1 ^= 0xee;
    const uint8_t *in = static_cast<const uint8_t *>(message);
    const size_t whole = size - size % 8;
    for (size_t at = 0; at < whole; at += 8) {
        const uint64_t m = littleEndian(in + at, 8);
        s.v3 ^= m;
        s.rounds(2);
        s.v0 ^= m;
    }
    // At most 7 bytes are left, so the top byte is free for the length: 17 bytes leave one, under
    // a top byte of 17. An empty message still gets this word.
    const uint64_t last = littleEndian(in + whole, size - whole) | (static_cast<uint64_t>(size & 0xff) << 56);
    s.v3 ^= last;
    s.rounds(2);
    s.v0 ^= last;
    return s;
}

}  // namespace

uint64_t sipHash64(const SipKey *key, const void *message, size_t size)
{
    SipState s = compressed(key, message, size, false);
    s.v2 ^= 0xff;
    s.rounds(4);
    return s.folded();
}

SipHash128 sipHash128(const SipKey *key, const void *message, size_t size)
{
    SipState s = compressed(key, message, size, true);
    s.v2 ^= 0xee;
    s.rounds(4);
    SipHash128 hash;
    hash.low = s.folded();
    // The high half goes on from the state that gave the low one, so `low` must be folded first.
    s.v1 ^= 0xdd;
    s.rounds(4);
    hash.high = s.folded();
    return hash;
}
