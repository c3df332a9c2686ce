#ifndef JANKEN_COMMAND_LINE_NAMED_FILE_H
#define JANKEN_COMMAND_LINE_NAMED_FILE_H

#include <stdio.h>

#include <string>

// Opens a file that a command line names, for reading, and says on
// standard error (as "WHERE: waiting for it to open: ...") when the open has
// not returned within a second: a named pipe opens only once something
// writes to it. Null with errno set when it cannot be opened.
FILE *openNamedFile(const std::string &where, const char *path);

#endif
