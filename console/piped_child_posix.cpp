#include "console/piped_child.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

static volatile sig_atomic_t childPid = 0;

static void passOnToChild(int signalNumber)
{
    if (childPid > 0)
        kill(static_cast<pid_t>(childPid), signalNumber);
}

// While the child runs: the keys that signal at the terminal reach the
// child by themselves, so this side ignores them and reports how the child
// took them; a SIGTERM or SIGHUP aimed at this side alone is passed on, so
// the child restores the terminal and ends too.
struct SignalSettings {
    struct sigaction interrupt, quit, terminate, hangUp;
};

static void takeSignals(SignalSettings *saved)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved->interrupt);
    sigaction(SIGQUIT, &ignore, &saved->quit);
    struct sigaction pass = {};
    pass.sa_handler = passOnToChild;
    sigemptyset(&pass.sa_mask);
    sigaction(SIGTERM, nullptr, &saved->terminate);
    if (saved->terminate.sa_handler != SIG_IGN)
        sigaction(SIGTERM, &pass, nullptr);
    sigaction(SIGHUP, nullptr, &saved->hangUp);
    if (saved->hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &pass, nullptr);
}

static void giveSignalsBack(const SignalSettings *saved)
{
    sigaction(SIGINT, &saved->interrupt, nullptr);
    sigaction(SIGQUIT, &saved->quit, nullptr);
    sigaction(SIGTERM, &saved->terminate, nullptr);
    sigaction(SIGHUP, &saved->hangUp, nullptr);
}

ChildEnd runWithPipedOutput(const char *program, OutputHandler onOutput, void *context)
{
    ChildEnd end = {false, 0, 0, 0};
    int output[2];
    if (pipe(output) != 0) {
        end.startError = errno;
        return end;
    }
    // The child tells a failed exec through this pipe, closed on exec.
    int startReport[2];
    if (pipe(startReport) != 0) {
        end.startError = errno;
        close(output[0]);
        close(output[1]);
        return end;
    }
    SignalSettings saved;
    takeSignals(&saved);
    const pid_t pid = fork();
    if (pid == 0) {
        giveSignalsBack(&saved);
        close(output[0]);
        close(startReport[0]);
        dup2(output[1], STDOUT_FILENO);
        close(output[1]);
        fcntl(startReport[1], F_SETFD, FD_CLOEXEC);
        execlp(program, program, static_cast<char *>(nullptr));
        const int error = errno;
        ssize_t ignored = write(startReport[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    close(output[1]);
    close(startReport[1]);
    if (pid < 0) {
        end.startError = errno;
        close(output[0]);
        close(startReport[0]);
        giveSignalsBack(&saved);
        return end;
    }
    childPid = pid;

    int error = 0;
    ssize_t reported;
    do
        reported = read(startReport[0], &error, sizeof error);
    while (reported < 0 && errno == EINTR);
    close(startReport[0]);
    end.started = reported != static_cast<ssize_t>(sizeof error);
    end.startError = end.started ? 0 : error;

    bool reading = end.started;
    while (reading) {
        char buffer[4096];
        const ssize_t count = read(output[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        reading = onOutput(buffer, static_cast<size_t>(count), context);
    }
    close(output[0]);
    // Output that this side cannot pass on is lost, so the child has
    // nothing left to do: it is ended rather than left waiting at its key.
    if (end.started && !reading)
        kill(pid, SIGTERM);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    childPid = 0;
    giveSignalsBack(&saved);
    if (WIFSIGNALED(status))
        end.signalNumber = WTERMSIG(status);
    else if (WIFEXITED(status))
        end.exitStatus = WEXITSTATUS(status);
    return end;
}

void endAsChildEnded(const ChildEnd *end)
{
    if (end->signalNumber != 0) {
        signal(end->signalNumber, SIG_DFL);
        raise(end->signalNumber);
        exit(128 + end->signalNumber);
    }
    exit(end->exitStatus);
}
