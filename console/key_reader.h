#ifndef JANKEN_CONSOLE_KEY_READER_H
#define JANKEN_CONSOLE_KEY_READER_H

#include <stddef.h>

// janken-play's keys: one at a time, without Enter and without echo, from
// standard input. At a terminal (a console on Windows) the keys are read
// raw between startKeys and stopKeys, and the terminal is put back on any
// exit, SIGINT, SIGTERM, SIGHUP and SIGQUIT included; otherwise they are
// read from standard input as plain characters. Stopped (Ctrl+Z), the
// program gives the terminal back first; continued (fg), it takes it
// again and redraws the prompt. At a terminal a change of its size ends the
// wait too (on POSIX once the size has stopped changing), so that what is
// on the screen can be wrapped again to the new width.

const int KEY_END = -1;  // the input ended, or the terminal went away
const int KEY_OTHER = -2;  // an arrow, a function key, a character beyond ASCII
const int KEY_ESCAPE = 0x1B;  // Esc alone
const int KEY_RESIZE = -3;  // no key: the terminal's size changed

// Returns whether the keys come from a terminal.
bool startKeys();
// The next key: an ASCII byte (KEY_ESCAPE for Esc), KEY_OTHER, KEY_RESIZE or
// KEY_END.
int nextKey();
void stopKeys();
// The bytes written on a line of their own when the program is continued
// after a stop, so that the person sees what is asked again. Copied; at
// most 1024 are kept.
void setKeyPrompt(const char *bytes, size_t length);

#endif
