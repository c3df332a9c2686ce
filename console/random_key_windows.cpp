// rand_s, which RtlGenRandom serves, is declared only with this set first.
#define _CRT_RAND_S
#include <stdlib.h>

#include "console/random_key.h"

bool randomKey(SipKey *key)
{
    for (size_t i = 0; i < sizeof key->bytes; i += 4) {
        unsigned int value = 0;
        if (rand_s(&value) != 0)
            return false;
        for (size_t b = 0; b < 4; ++b)
            key->bytes[i + b] = static_cast<uint8_t>(value >> (8 * b));
    }
    return true;
}
