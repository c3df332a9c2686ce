#ifndef JANKEN_LAUNCHER_SHIFT_JIS_TO_UTF8_H
#define JANKEN_LAUNCHER_SHIFT_JIS_TO_UTF8_H

// Converts a stream of Shift_JIS (code page 932) bytes to UTF-8 piece by
// piece, as the pieces come: a character split between two pieces is held
// back until its second byte arrives.

#include <stddef.h>

#include <string>

struct ShiftJisToUtf8;

// Returns nullptr when the system has no converter for code page 932.
ShiftJisToUtf8 *openShiftJisToUtf8();
void closeShiftJisToUtf8(ShiftJisToUtf8 *converter);

// Appends the UTF-8 of `bytes` to `*utf8`. A byte that starts no character
// becomes U+FFFD, so nothing stops the stream.
void convertShiftJis(ShiftJisToUtf8 *converter, const char *bytes, size_t count, std::string *utf8);

// Appends U+FFFD for a character left unfinished at the end of the stream.
void finishShiftJis(ShiftJisToUtf8 *converter, std::string *utf8);

#endif
