#ifndef JANKEN_CONSOLE_STREAM_INFO_H
#define JANKEN_CONSOLE_STREAM_INFO_H

#include <stdio.h>

// Whether `stream` is a terminal (a console on Windows).
bool streamIsTerminal(FILE *stream);

// The width in columns of the terminal that `stream` writes to; 0 when it
// is not a terminal or does not say.
int terminalColumns(FILE *stream);
// Its height in rows, likewise.
int terminalRows(FILE *stream);

#endif
