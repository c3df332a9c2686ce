#ifndef JANKEN_CONSOLE_PIPED_CHILD_H
#define JANKEN_CONSOLE_PIPED_CHILD_H

// Runs another program with its standard output into a pipe, handing each
// piece of output on as it comes. Standard input, standard error and the
// terminal are the child's as they are this process's.

#include <stddef.h>

struct ChildEnd {
    bool started;
    int startError;    // errno of a failed start
    int exitStatus;    // when it exited
    int signalNumber;  // when a signal killed it, else 0
};

// `onOutput` returns false to stop reading (this side's output failed);
// the child is then sent SIGTERM.
typedef bool (*OutputHandler)(const char *bytes, size_t count, void *context);

// `program` is looked up through PATH when it holds no slash. While the
// child runs, Ctrl+C and Ctrl+\ are the child's to act on, and SIGTERM or
// SIGHUP sent to this process is passed on to it.
ChildEnd runWithPipedOutput(const char *program, OutputHandler onOutput, void *context);

// Ends this process as the child ended: the same exit status, or death by
// the same signal.
[[noreturn]] void endAsChildEnded(const ChildEnd *end);

#endif
