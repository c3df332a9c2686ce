#include "console/shell_word.h"

#include <string.h>

const char SHELL_LINE_GOES_ON[] = " ^";

std::string shellWord(const std::string &word)
{
    static const char PLAIN[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./:=+,@\\";
    bool plain = !word.empty();
    for (const char c : word)
        plain = plain && strchr(PLAIN, c) != nullptr && c != '\0';
    if (plain)
        return word;
    // As a program's arguments are split on Windows: a quote within is
    // escaped by a backslash, and backslashes before a quote are doubled.
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}
