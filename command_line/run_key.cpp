/*
 * Converts a key to hexadecimal text and back, the high digit of each byte first; both letter
 * cases are read, lower case is written.
 */
#include "command_line/run_key.h"

#include <string.h>

bool parseRunKey(const char *text, SipKey *key)
{
    if (strlen(text) != 2 * sizeof key->bytes)
        return false;
    for (size_t i = 0; i < 2 * sizeof key->bytes; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        // The bytes before a bad digit have already been written to the key by then.
        if (digit < 0)
            return false;
        // For "a7", 10 << 4 gives 160, then 160 | 7 gives 167.
        if (i % 2 == 0)
            key->bytes[i / 2] = static_cast<uint8_t>(digit << 4);
        else
            key->bytes[i / 2] = static_cast<uint8_t>(key->bytes[i / 2] | digit);
    }
    return true;
}

std::string runKeyText(const SipKey *key)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : key->bytes) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0xF];
    }
    return text;
}
