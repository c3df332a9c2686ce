#ifndef JANKEN_CONSOLE_RANDOM_KEY_H
#define JANKEN_CONSOLE_RANDOM_KEY_H

#include "hash/siphash.h"

// A key nobody can guess, from the system's own source of randomness
// (getrandom or /dev/urandom; on Windows, RtlGenRandom by rand_s). False
// when there is none to be had.
bool randomKey(SipKey *key);

#endif
