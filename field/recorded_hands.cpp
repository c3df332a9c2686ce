/*
 * Reads a text file of hand letters into a vector, byte by byte, counting lines and columns so
 * that an error can point at the byte that is no hand. On success there is at least one hand;
 * after a failure `hands` may hold those read before it.
 */
#include "field/recorded_hands.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "command_line/named_file.h"

static bool handOfLetter(int letter, Hand *hand)
{
    switch (letter) {
    case 'r':
    case 'R':
        *hand = Rock;
        return true;
    case 's':
    case 'S':
        *hand = Scissors;
        return true;
    case 'p':
    case 'P':
        *hand = Paper;
        return true;
    default:
        return false;
    }
}

bool loadRecordedHands(const char *path, std::vector<Hand> *hands, std::string *error)
{
    const std::string where = std::string("recorded:") + path;
    FILE *file = openNamedFile(where, path);
    if (file == nullptr) {
        *error = where + ": cannot read: " + strerror(errno);
        return false;
    }
    hands->clear();
    int64_t line = 1;
    int64_t column = 0;
    bool lineIsComment = false;
    bool failed = false;
    // The limit is tested before fgetc, so nothing past the last hand kept is read, and a wrong
    // byte there goes unreported. `c` is an int so that EOF differs from byte 0xFF.
    for (int c; !failed && static_cast<int64_t>(hands->size()) < MAX_RECORDED_HANDS && (c = fgetc(file)) != EOF;) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
            lineIsComment = false;
            continue;
        }
        if (lineIsComment || c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f')
            continue;
        // Only in the first column: a '#' after a blank or a hand is reported as no hand.
        if (c == '#' && column == 1) {
            lineIsComment = true;
            continue;
        }
        Hand hand;
        if (handOfLetter(c, &hand)) {
            hands->push_back(hand);
            continue;
        }
        char shown[16];
        // Bytes outside printable ASCII are shown in hex, so that the message stays on one
        // readable line.
        snprintf(shown, sizeof shown, c >= 0x20 && c < 0x7F ? "'%c'" : "byte 0x%02X", c);
        *error = where + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                 ": " + shown + " is not a hand (r, s or p)";
        failed = true;
    }
    // Taken before fclose, which may set errno again: a directory, say.
    const bool readFailed = ferror(file) != 0;
    const int readError = readFailed ? errno : 0;
    fclose(file);
    if (failed)
        return false;
    if (readFailed) {
        *error = where + ": cannot read" + (readError != 0 ? std::string(": ") + strerror(readError) : "");
        return false;
    }
    if (hands->empty()) {
        *error = where + ": no hand in it";
        return false;
    }
    hands->shrink_to_fit();
    return true;
}
