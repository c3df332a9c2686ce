#ifndef JANKEN_CONSOLE_UTF8_OUTPUT_H
#define JANKEN_CONSOLE_UTF8_OUTPUT_H

// janken-stats writes UTF-8 (hand names, block characters). A terminal or
// a file takes those bytes as they are; a Windows console would read them
// in its own code page, so there they are relayed as wide characters, and
// the console's code page is left alone.

// Call before the first write to standard output.
void startUtf8Output();

// Call after the last write: everything written is on the console when it
// returns.
void finishUtf8Output();

#endif
