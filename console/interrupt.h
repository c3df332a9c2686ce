#ifndef JANKEN_CONSOLE_INTERRUPT_H
#define JANKEN_CONSOLE_INTERRUPT_H

#include <stddef.h>

// Until cleared, an interruption (SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGPIPE; Ctrl+C or
// Ctrl+Break on Windows) first writes these bytes to standard error, for
// instance to erase a progress line, and then ends the process as it would
// have ended without. The bytes are copied; at most 1024 are kept.
void setInterruptText(const char *bytes, size_t length);
void clearInterruptText();

// Until cleared, an interruption also writes these bytes to the file
// descriptor `fd`, before the text above: a record's last line, say.
// Meant to be called after every change: an interruption meanwhile writes
// the text before or the text after, whole.
void setInterruptFileText(int fd, const char *bytes, size_t length);
void clearInterruptFileText();

// From now on, an interruption also kills every program started through
// console/child_process.h, text or none.
void watchInterrupts();

#endif
