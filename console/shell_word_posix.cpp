#include "console/shell_word.h"

#include <string.h>

const char SHELL_LINE_GOES_ON[] = " \\";

std::string shellWord(const std::string &word)
{
    static const char PLAIN[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./:=+,@%";
    bool plain = !word.empty();
    for (const char c : word)
        plain = plain && strchr(PLAIN, c) != nullptr && c != '\0';
    if (plain)
        return word;
    // Inside single quotes only the quote itself is special: it ends the
    // quoting, is given escaped, and the quoting starts again.
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
