#include "launcher/shift_jis_to_utf8.h"

#include <errno.h>
#include <iconv.h>

static const char REPLACEMENT_CHARACTER[] = "\xEF\xBF\xBD";

// Code page 932 rather than plain Shift_JIS: the texts were written for
// Windows' Japanese console, whose table is that one.
struct ShiftJisToUtf8 {
    iconv_t descriptor;
    // The first byte of a two-byte character whose second byte is still to come.
    char pending[2];
    size_t pendingCount;
};

ShiftJisToUtf8 *openShiftJisToUtf8()
{
    iconv_t descriptor = iconv_open("UTF-8", "CP932");
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    return new ShiftJisToUtf8{descriptor, {0, 0}, 0};
}

void closeShiftJisToUtf8(ShiftJisToUtf8 *converter)
{
    iconv_close(converter->descriptor);
    delete converter;
}

// Converts as much of [*input, *input + *left) as is whole; returns false
// when what is left is an unfinished character.
static bool convertSome(ShiftJisToUtf8 *converter, char **input, size_t *left, std::string *utf8)
{
    while (*left > 0) {
        char buffer[256];
        char *output = buffer;
        size_t room = sizeof buffer;
        const size_t result = iconv(converter->descriptor, input, left, &output, &room);
        utf8->append(buffer, static_cast<size_t>(output - buffer));
        if (result != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        if (errno == EINVAL)
            return false;
        // EILSEQ: a byte that starts nothing or a pair that means nothing.
        utf8->append(REPLACEMENT_CHARACTER);
        ++*input;
        --*left;
    }
    return true;
}

void convertShiftJis(ShiftJisToUtf8 *converter, const char *bytes, size_t count, std::string *utf8)
{
    // A character split between the last piece and this one is finished
    // first, from its held first byte and this piece's first byte.
    while (converter->pendingCount > 0 && count > 0) {
        converter->pending[converter->pendingCount++] = *bytes++;
        --count;
        char *input = converter->pending;
        size_t left = converter->pendingCount;
        if (convertSome(converter, &input, &left, utf8)) {
            converter->pendingCount = 0;
        } else {
            converter->pending[0] = *input;
            converter->pendingCount = left;
        }
    }
    char *input = const_cast<char *>(bytes);
    size_t left = count;
    if (!convertSome(converter, &input, &left, utf8)) {
        // iconv holds back at most one first byte of a two-byte character.
        converter->pending[0] = *input;
        converter->pendingCount = 1;
    }
}

void finishShiftJis(ShiftJisToUtf8 *converter, std::string *utf8)
{
    if (converter->pendingCount > 0)
        utf8->append(REPLACEMENT_CHARACTER);
    converter->pendingCount = 0;
    iconv(converter->descriptor, nullptr, nullptr, nullptr, nullptr);
}
