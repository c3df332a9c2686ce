#ifndef JANKEN_CONSOLE_SHELL_WORD_H
#define JANKEN_CONSOLE_SHELL_WORD_H

#include <string>

// `word` as this platform's shell reads it back as one word (/bin/sh on
// POSIX, cmd on Windows), quoted only when it has to be: for a command
// line that a person pastes.
std::string shellWord(const std::string &word);

// What ends a line of a command that goes on at the next: " \\" for sh,
// " ^" for cmd.
extern const char SHELL_LINE_GOES_ON[];

#endif
