#ifndef JANKEN_CONSOLE_CHILD_PROCESS_H
#define JANKEN_CONSOLE_CHILD_PROCESS_H

// A program run from a command line through the command processor, with
// its standard input, output and error on pipes of this process and every
// process it starts in one group (a job object on Windows), so that all of
// them end together. No call here waits longer than it is told.

#include <stddef.h>
#include <stdint.h>

struct ChildProcess;
struct SandboxLimits;

enum ChildIo {
    ChildIoDone,
    ChildIoTimedOut,
    ChildIoEnded,  // the child closed its side of the pipe
    ChildIoFailed,
};

struct ChildEnding {
    int exitStatus;    // when it exited
    int signalNumber;  // when a signal killed it, else 0 (always 0 on Windows)
};

// Starts `command` (through /bin/sh -c, or cmd /c on Windows), in a sandbox
// of its own when `sandbox` is given (console/sandbox.h, once prepared).
// Returns null with a system error number in `error` when no process could
// be started.
ChildProcess *startChildProcess(const char *command, int *error, const SandboxLimits *sandbox = nullptr);

// Whether a start failed with `error` for want of what the system lets this
// process have (open files, processes, memory), not for the command's sake.
bool isShortOfResources(int error);

// For a thread that writes to programs all its life (a worker): SIGPIPE
// blocked on it for good, so that a write to a program needs no change of
// the signal mask, a program that has gone being told by the write's error.
// Not for the main thread, whose SIGPIPE ends the run when its output is
// closed. Nothing on Windows, which has no SIGPIPE.
void holdPipeSignalOnThisThread();

// Writes all `count` bytes to the child's standard input. `waitedUs`, when
// given, gets how long it waited for room, in microseconds: 0 as a rule.
ChildIo writeToChild(ChildProcess *child, const char *bytes, size_t count, int timeoutMs,
                     int64_t *waitedUs = nullptr);

// Reads what the child's standard output holds, up to `size` bytes,
// waiting at most `timeoutMs` for the first. On ChildIoTimedOut, `exited`
// (when given) tells whether the child had already exited, its output held
// open by a process it started. `waitedUs`, when given, gets how long it
// waited, in microseconds: 0 when the bytes were there at once, so that
// the clock is read only for a wait.
ChildIo readFromChild(ChildProcess *child, char *buffer, size_t size, size_t *count, int timeoutMs,
                      bool *exited, int64_t *waitedUs = nullptr);

// The same for its standard error; may run on another thread than the
// calls above.
ChildIo readChildErrors(ChildProcess *child, char *buffer, size_t size, size_t *count, int timeoutMs);

// Waits at most `timeoutMs` for the child itself to exit, and tells how.
bool waitForChild(ChildProcess *child, int timeoutMs, ChildEnding *ending);

// Ends the child and everything it started that is still running, and
// tells how the child had ended.
void killChildProcess(ChildProcess *child, ChildEnding *ending);

// Kills what is left, closes the pipes and frees the record. The reader of
// standard error must have stopped.
void endChildProcess(ChildProcess *child);

// Kills every child still running, and on Linux every process they left
// behind, however it left their group (the bench is their subreaper):
// safe in a signal handler, for an interrupted run that must leave no
// process behind. Also called at exit once a child has been started.
void killEveryChildProcess();

#endif
