// janken-utf8: runs janken with its Shift_JIS output converted to UTF-8 as
// it comes, for a UTF-8 terminal. janken itself is unchanged: it reads the
// menu number from the same input and its closing key from the terminal.

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "console/piped_child.h"
#include "console/standard_streams.h"
#include "launcher/shift_jis_to_utf8.h"

static const char USAGE[] =
    "usage: janken-utf8\n"
    "\n"
    "Runs janken, found beside this program (or on PATH when this program\n"
    "was run without a directory), and converts its Shift_JIS texts to\n"
    "UTF-8 as they come, for a UTF-8 terminal. The menu number and the\n"
    "closing key are janken's, read as janken reads them; the exit status\n"
    "is janken's.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n";

struct ConvertedOutput {
    ShiftJisToUtf8 *converter;
    std::string utf8;
    int writeError;
};

static bool writeAll(const std::string &text, int *error)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            *error = errno;
            return false;
        }
        done += static_cast<size_t>(count);
    }
    return true;
}

static bool passOnConverted(const char *bytes, size_t count, void *context)
{
    ConvertedOutput *output = static_cast<ConvertedOutput *>(context);
    output->utf8.clear();
    convertShiftJis(output->converter, bytes, count, &output->utf8);
    return writeAll(output->utf8, &output->writeError);
}

// janken beside this program when it was run by a path, else from PATH.
static std::string jankenPath(const char *self)
{
    const char *slash = strrchr(self, '/');
    if (slash == nullptr)
        return "janken";
    return std::string(self, static_cast<size_t>(slash - self + 1)) + "janken";
}

// 0, or 1 when the text could not be written, which it says.
static int finishText()
{
    if (fflush(stdout) == 0 && ferror(stdout) == 0)
        return 0;
    fprintf(stderr, "janken-utf8: the output could not be written: %s\n", strerror(errno));
    return 1;
}

int main(int argc, char **argv)
{
    holdClosedStandardStreams();
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0) {
            fputs(USAGE, stdout);
            return finishText();
        }
        if (strcmp(argv[i], "-V") == 0 || strcmp(argv[i], "--version") == 0) {
            printf("janken-utf8 %s\n", JANKEN_VERSION);
            return finishText();
        }
        fprintf(stderr, "janken-utf8: unknown argument '%s' (see --help)\n", argv[i]);
        return 2;
    }

    ConvertedOutput output = {openShiftJisToUtf8(), std::string(), 0};
    if (output.converter == nullptr) {
        fputs("janken-utf8: this system cannot convert code page 932 to UTF-8\n", stderr);
        return 1;
    }
    const std::string program = jankenPath(argv[0]);
    const ChildEnd end = runWithPipedOutput(program.c_str(), passOnConverted, &output);
    if (!end.started) {
        closeShiftJisToUtf8(output.converter);
        fprintf(stderr, "janken-utf8: cannot run '%s': %s\n", program.c_str(), strerror(end.startError));
        // As a shell says it: 127 for a program not found, 126 for one
        // found that could not be run.
        return end.startError == ENOENT || end.startError == ENOTDIR ? 127 : 126;
    }
    if (output.writeError == 0) {
        output.utf8.clear();
        finishShiftJis(output.converter, &output.utf8);
        writeAll(output.utf8, &output.writeError);
    }
    closeShiftJisToUtf8(output.converter);
    if (output.writeError != 0) {
        fprintf(stderr, "janken-utf8: standard output could not be written: %s\n",
                strerror(output.writeError));
        return 1;
    }
    endAsChildEnded(&end);
}
