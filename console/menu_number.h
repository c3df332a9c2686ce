#ifndef JANKEN_CONSOLE_MENU_NUMBER_H
#define JANKEN_CONSOLE_MENU_NUMBER_H

#include <stdint.h>
#include <stdio.h>

// Reads a signed decimal integer from `in` as scanf's "%d" does: white
// space (line ends too) is skipped, an optional sign and ASCII digits are
// taken, and the first character that cannot continue the number is put
// back. A number outside the 32-bit range saturates to the nearest limit.
// Stores into `*value` only when digits came; returns whether it stored.
bool readDecimal(FILE *in, int32_t *value);

#endif
