// libFuzzer target for the menu read: what it stores and how much of the
// input it takes are checked against an oracle built on strtoll.

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "console/menu_number.h"

struct Reading {
    bool stored;
    int32_t value;
    size_t consumed;  // bytes taken from the input for good
};

static bool isCSpace(unsigned char c)
{
    return c != '\0' && strchr(" \t\n\v\f\r", c) != nullptr;
}

static Reading oracle(const std::string &input)
{
    size_t skipped = 0;
    while (skipped < input.size() && isCSpace(static_cast<unsigned char>(input[skipped])))
        ++skipped;
    // strtoll stops at the first NUL, as the menu read stops at any byte
    // that is not a digit.
    const char *start = input.c_str() + skipped;
    char *end = nullptr;
    errno = 0;
    long long number = strtoll(start, &end, 10);
    if (end == start) {
        // scanf keeps a sign that no digit followed.
        const bool sign = skipped < input.size() && (*start == '+' || *start == '-');
        return {false, 0, skipped + (sign ? 1 : 0)};
    }
    if (number > INT32_MAX)
        number = INT32_MAX;
    if (number < INT32_MIN)
        number = INT32_MIN;
    return {true, static_cast<int32_t>(number), skipped + static_cast<size_t>(end - start)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::string buffer = input + '\0';
    FILE *in = fmemopen(&buffer[0], size, "r");
    if (in == nullptr)
        abort();

    const int32_t untouched = 0x5A5A5A5A;
    int32_t value = untouched;
    const bool stored = readDecimal(in, &value);
    std::string rest;
    for (int c = getc(in); c != EOF; c = getc(in))
        rest += static_cast<char>(c);
    fclose(in);

    const Reading expected = oracle(input);
    if (stored != expected.stored)
        abort();
    if (value != (expected.stored ? expected.value : untouched))
        abort();
    if (rest != input.substr(expected.consumed))
        abort();
    return 0;
}
