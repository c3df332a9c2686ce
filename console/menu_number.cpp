#include "console/menu_number.h"

#include "console/console.h"

// The white space of the C locale, as scanf skips it.
static bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool readDecimal(FILE *in, int32_t *value)
{
    int c = getc(in);
    while (isSpace(c))
        c = getc(in);

    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = getc(in);
    }
    if (!isDigit(c)) {
        if (c != EOF)
            ungetc(c, in);
        return false;
    }

    // Accumulate the magnitude toward the sign's limit, so that it never
    // overflows; digits past the limit are still consumed.
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    int64_t magnitude = 0;
    while (isDigit(c)) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            magnitude = limit;
        c = getc(in);
    }
    if (c != EOF)
        ungetc(c, in);

    *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool readMenuNumber(int32_t *value)
{
    return readDecimal(stdin, value);
}
