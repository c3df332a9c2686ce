#ifndef JANKEN_COMMAND_LINE_COUNT_H
#define JANKEN_COMMAND_LINE_COUNT_H

#include <stdint.h>

// A whole argument of decimal digits, no sign, within [minimum, maximum].
bool parseCount(const char *text, uint64_t minimum, uint64_t maximum, uint64_t *value);

#endif
