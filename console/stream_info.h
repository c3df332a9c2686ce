#ifndef JANKEN_CONSOLE_STREAM_INFO_H
#define JANKEN_CONSOLE_STREAM_INFO_H

#include <stdio.h>

// Whether `stream` is a terminal (a console on Windows).
bool streamIsTerminal(FILE *stream);

#endif
