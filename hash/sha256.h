#ifndef JANKEN_HASH_SHA256_H
#define JANKEN_HASH_SHA256_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// SHA-256 (FIPS 180-4), for a digest that shows a file is as it was written.

// The digest of `count` bytes, as 64 lower-case hexadecimal digits.
std::string sha256Hex(const void *bytes, size_t count);

#endif
