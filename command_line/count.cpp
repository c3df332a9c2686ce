/*
 * Reads a decimal argument digit by digit and writes the result only once every check has passed.
 */
#include "command_line/count.h"

bool parseCount(const char *text, uint64_t minimum, uint64_t maximum, uint64_t *value)
{
    if (*text == '\0')
        return false;
    uint64_t number = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(*c - '0');
        // With a maximum of 100, "1000" is refused at its fourth digit.
        if (number > maximum)
            return false;
    }
    if (number < minimum)
        return false;
    *value = number;
    return true;
}
