#include "console/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

#include <atomic>
#include <string>
#include <vector>

#include "console/sandbox.h"

extern char **environ;

struct ChildProcess {
    pid_t pid;  // also the id of its process group
    int input;  // our ends of its pipes
    int output;
    int errors;
    bool reaped;
    ChildEnding ending;  // once reaped
    int slot;  // in the registry below
};

// The groups of the children still running, for the interrupt handler: a
// fixed table of lock-free atomics, which a signal handler may read.
static const int MAX_CHILDREN = 4096;
static std::atomic<int> runningGroups[MAX_CHILDREN];

static int registerGroup(pid_t group)
{
    for (int slot = 0; slot < MAX_CHILDREN; ++slot) {
        int empty = 0;
        if (runningGroups[slot].compare_exchange_strong(empty, static_cast<int>(group)))
            return slot;
    }
    return -1;
}

// A child is in the table only once it has been spawned. While a thread
// spawns one, the ending signals are blocked on that thread, and a handler
// running on another waits for it to register the child; once the handler
// has begun, no child starts.
static std::atomic<int> startsUnderway{0};
static std::atomic<bool> adopting{false};
static std::atomic<bool> killingAll{false};

static const int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

#ifdef __linux__
// The parent in /proc/PID/stat, after the name in parentheses and the state.
static pid_t parentOf(pid_t pid)
{
    char path[32] = "/proc/";
    char digits[16];
    int count = 0;
    for (pid_t rest = pid; rest > 0; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    size_t at = strlen(path);
    while (count > 0)
        path[at++] = digits[--count];
    memcpy(path + at, "/stat", 6);
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[1024];
    const ssize_t got = read(file, text, sizeof text - 1);
    close(file);
    if (got <= 0)
        return 0;
    text[got] = '\0';
    const char *end = strrchr(text, ')');
    if (end == nullptr || end[1] != ' ' || end[2] == '\0' || end[3] != ' ')
        return 0;
    pid_t parent = 0;
    for (const char *c = end + 4; *c >= '0' && *c <= '9'; ++c)
        parent = parent * 10 + (*c - '0');
    return parent;
}
#endif

// Every process left that this one is the parent of, killed and reaped,
// generation after generation: on Linux the bench is its programs'
// subreaper, so what a program started and left, even in a session of its
// own, comes back to it as a child. Only system calls, for the handler.
static void killOrphans()
{
#ifdef __linux__
    const pid_t self = getpid();
    for (int generation = 0; generation < 1000; ++generation) {
        const int directory = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory < 0)
            return;
        int found = 0;
        char entries[8192];
        for (;;) {
            const long got = syscall(SYS_getdents64, directory, entries, sizeof entries);
            if (got <= 0)
                break;
            for (long at = 0; at < got;) {
                // struct linux_dirent64: inode, offset, length, type, name.
                const char *entry = entries + at;
                unsigned short length = 0;
                memcpy(&length, entry + 16, sizeof length);
                at += length;
                const char *name = entry + 19;
                pid_t pid = 0;
                for (; *name >= '0' && *name <= '9'; ++name)
                    pid = pid * 10 + (*name - '0');
                if (*name != '\0' || pid <= 0 || parentOf(pid) != self)
                    continue;
                kill(pid, SIGKILL);
                while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
                }
                found += 1;
            }
        }
        close(directory);
        if (found == 0)
            return;
    }
#endif
}

void killEveryChildProcess()
{
    killingAll.store(true);
    // Bounded, should a start hang: some ten seconds.
    for (int waited = 0; startsUnderway.load() > 0 && waited < 10000; ++waited) {
        const struct timespec nap = {0, 1000000L};
        nanosleep(&nap, nullptr);
    }
    for (int slot = 0; slot < MAX_CHILDREN; ++slot) {
        const int group = runningGroups[slot].load();
        if (group > 0)
            kill(-group, SIGKILL);
    }
    killOrphans();
}

// At the first start: from then on, what a program leaves comes back to
// this process, and ends with it.
static void adoptDescendants()
{
    if (adopting.exchange(true))
        return;
#ifdef __linux__
    prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
#endif
    atexit(killEveryChildProcess);
}

static int64_t nowUs()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

static long long nowMs()
{
    return nowUs() / 1000;
}

// Whether the shell would run `command` as one program with its words,
// nothing else: then it can replace itself with the program, so that the
// program's own exit, crash and closed output are seen as they are, not
// hidden behind a shell that waits for it.
static bool isSimpleCommand(const char *command)
{
    static const char SPECIAL[] = ";&|<>()$`\\{}*?[]#!\n";
    bool inFirstWord = true;
    bool anyWord = false;
    for (const char *c = command; *c != '\0'; ++c) {
        if (strchr(SPECIAL, *c) != nullptr)
            return false;
        if (*c == ' ' || *c == '\t') {
            inFirstWord = !anyWord;
            continue;
        }
        anyWord = true;
        // An assignment before the program, which exec would take for it.
        if (inFirstWord && *c == '=')
            return false;
    }
    return anyWord;
}

ChildProcess *startChildProcess(const char *command, int *error, const SandboxLimits *sandbox)
{
    // Close-on-exec, so that no other child inherits these pipes and holds
    // them open after this child has gone.
    int input[2], output[2], errors[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        *error = errno;
        return nullptr;
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        *error = errno;
        close(input[0]);
        close(input[1]);
        return nullptr;
    }
    if (pipe2(errors, O_CLOEXEC) != 0) {
        *error = errno;
        close(input[0]);
        close(input[1]);
        close(output[0]);
        close(output[1]);
        return nullptr;
    }
    // A sandbox's own processes (bubblewrap's) keep their standard streams
    // open while the program runs, so that a program closing its output
    // would go unseen: the program's ends go to it as 3, 4 and 5 instead,
    // which bubblewrap closes in its own processes, and its shell moves
    // them to 0, 1 and 2. Copies above 9 first, so that no move overwrites
    // another's source.
    int passed[3] = {-1, -1, -1};
    const auto closeEveryEnd = [&]() {
        for (const int fd : {input[0], input[1], output[0], output[1], errors[0], errors[1], passed[0], passed[1],
                             passed[2]}) {
            if (fd >= 0)
                close(fd);
        }
    };
    if (sandbox != nullptr) {
        const int ends[3] = {input[0], output[1], errors[1]};
        for (int i = 0; i < 3; ++i) {
            passed[i] = fcntl(ends[i], F_DUPFD_CLOEXEC, 10);
            if (passed[i] < 0) {
                *error = errno;
                closeEveryEnd();
                return nullptr;
            }
        }
    }
    // The words before the ending signals are held off: a sandbox's look
    // at the files the command names takes system calls of its own.
    char shell[] = "/bin/sh";
    char flag[] = "-c";
    std::string line = isSimpleCommand(command) ? std::string("exec ") + command : std::string(command);
    std::vector<std::string> words;
    std::vector<char *> arguments = {shell, flag, &line[0]};
    if (sandbox != nullptr) {
        words = sandboxCommand("exec 0<&3 1>&4 2>&5 3<&- 4>&- 5>&-; " + line, *sandbox);
        arguments.clear();
        for (std::string &word : words)
            arguments.push_back(&word[0]);
    }
    arguments.push_back(nullptr);
    adoptDescendants();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (sandbox == nullptr) {
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
        for (int i = 0; i < 3; ++i)
            posix_spawn_file_actions_adddup2(&actions, passed[i], 3 + i);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: everything it starts can be killed with it, and
    // the terminal's Ctrl+C reaches this process alone, which then ends it.
    posix_spawnattr_setpgroup(&attributes, 0);
    // A worker may hold SIGPIPE blocked while it writes; the child starts
    // with nothing blocked and SIGPIPE's default action.
    sigset_t none, pipeSignal;
    sigemptyset(&none);
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t ending, saved;
    sigemptyset(&ending);
    for (const int signalNumber : ENDING_SIGNALS)
        sigaddset(&ending, signalNumber);
    pthread_sigmask(SIG_BLOCK, &ending, &saved);
    startsUnderway.fetch_add(1);
    if (killingAll.load()) {
        startsUnderway.fetch_sub(1);
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        closeEveryEnd();
        *error = EINTR;
        return nullptr;
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, arguments[0], &actions, &attributes, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(input[0]);
    close(output[1]);
    close(errors[1]);
    for (const int fd : passed) {
        if (fd >= 0)
            close(fd);
    }
    if (spawned != 0) {
        startsUnderway.fetch_sub(1);
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
        *error = spawned;
        close(input[1]);
        close(output[0]);
        close(errors[0]);
        return nullptr;
    }
    // Every wait below is a poll with a deadline, never a blocking call.
    fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK);
    fcntl(output[0], F_SETFL, fcntl(output[0], F_GETFL) | O_NONBLOCK);
    fcntl(errors[0], F_SETFL, fcntl(errors[0], F_GETFL) | O_NONBLOCK);
    ChildProcess *child = new ChildProcess{pid, input[1], output[0], errors[0], false, {0, 0}, -1};
    child->slot = registerGroup(pid);
    startsUnderway.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return child;
}

bool isShortOfResources(int error)
{
    return error == EAGAIN || error == EMFILE || error == ENFILE || error == ENOMEM;
}

// Waits for `events` on `fd` until `deadline`; false when the time ran out.
static bool waitForFd(int fd, short events, long long deadline)
{
    for (;;) {
        const long long left = deadline - nowMs();
        if (left <= 0)
            return false;
        struct pollfd watched = {fd, events, 0};
        const int ready = poll(&watched, 1, static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true;  // the read or write that follows reports it
    }
}

static thread_local bool pipeSignalHeld = false;

void holdPipeSignalOnThisThread()
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pipeSignalHeld = pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr) == 0;
}

ChildIo writeToChild(ChildProcess *child, const char *bytes, size_t count, int timeoutMs, int64_t *waitedUs)
{
    // A child that has closed its input would raise SIGPIPE, which would end
    // this whole process: held blocked over the write (unless this thread
    // holds it for good), and taken back if the write raised it.
    sigset_t pipeSignal, saved;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    if (!pipeSignalHeld)
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &saved);
    // The clock is read only when the pipe is full: an attempt's lines
    // nearly always go at once.
    long long deadline = -1;
    int64_t waitStart = 0;
    ChildIo result = ChildIoDone;
    size_t done = 0;
    while (done < count) {
        const ssize_t written = write(child->input, bytes + done, count - done);
        if (written > 0) {
            done += static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN) {
            if (deadline < 0) {
                waitStart = nowUs();
                deadline = waitStart / 1000 + timeoutMs;
            }
            if (!waitForFd(child->input, POLLOUT, deadline)) {
                result = ChildIoTimedOut;
                break;
            }
            continue;
        }
        result = written < 0 && errno == EPIPE ? ChildIoEnded : ChildIoFailed;
        break;
    }
    if (result == ChildIoEnded && (pipeSignalHeld || !sigismember(&saved, SIGPIPE))) {
        const struct timespec noWait = {0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    if (!pipeSignalHeld)
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    if (waitedUs != nullptr)
        *waitedUs = deadline < 0 ? 0 : nowUs() - waitStart;
    return result;
}

// Whether the child has exited, without reaping it: its process group id
// stays reserved until it is reaped, so that killing the group never hits
// a stranger.
static bool hasExited(ChildProcess *child)
{
    if (child->reaped)
        return true;
    siginfo_t info = {};
    return waitid(P_PID, static_cast<id_t>(child->pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == child->pid;
}

// Reads what `fd` holds, waiting until `deadline` for the first byte; a
// deadline below 0 waits not at all, and reads no clock.
static ChildIo readFd(int fd, char *buffer, size_t size, size_t *count, long long deadline)
{
    for (;;) {
        const ssize_t got = read(fd, buffer, size);
        if (got > 0) {
            *count = static_cast<size_t>(got);
            return ChildIoDone;
        }
        if (got == 0)
            return ChildIoEnded;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return ChildIoFailed;
        if (deadline < 0 || !waitForFd(fd, POLLIN, deadline))
            return ChildIoTimedOut;
    }
}

// What the child's output holds now, without a wait: ChildIoTimedOut when
// it holds nothing.
static ChildIo readAtOnce(ChildProcess *child, char *buffer, size_t size, size_t *count)
{
    return readFd(child->output, buffer, size, count, -1);
}

// The wait of readFromChild, until `deadline`.
static ChildIo readOrTimeOut(ChildProcess *child, char *buffer, size_t size, size_t *count, long long deadline,
                             bool *exited)
{
    // In slices, so that a child that exited while a process it started
    // holds the pipe is seen within a slice, not at the deadline.
    const int SLICE_MS = 50;
    for (;;) {
        const long long sliceEnd = deadline - nowMs() > SLICE_MS ? nowMs() + SLICE_MS : deadline;
        const ChildIo result = readFd(child->output, buffer, size, count, sliceEnd);
        if (result != ChildIoTimedOut)
            return result;
        const bool gone = hasExited(child);
        if (gone || nowMs() >= deadline) {
            if (exited != nullptr)
                *exited = gone;
            return ChildIoTimedOut;
        }
    }
}

ChildIo readFromChild(ChildProcess *child, char *buffer, size_t size, size_t *count, int timeoutMs,
                      bool *exited, int64_t *waitedUs)
{
    if (waitedUs != nullptr)
        *waitedUs = 0;
    // What is there already, without a look at the clock; and then once
    // more after a yield: a program woken by our lines answers within its
    // time slice as a rule, but where it shares this core it has not yet
    // run when we look, and a yield lets it, where a wait with a deadline
    // would cost a timer of the kernel's.
    ChildIo result = readAtOnce(child, buffer, size, count);
    if (result != ChildIoTimedOut)
        return result;
    if (timeoutMs <= 0) {
        if (exited != nullptr)
            *exited = hasExited(child);
        return result;
    }
    const int64_t waitStart = nowUs();
    const long long deadline = waitStart / 1000 + timeoutMs;
    sched_yield();
    result = readAtOnce(child, buffer, size, count);
    if (result == ChildIoTimedOut)
        result = readOrTimeOut(child, buffer, size, count, deadline, exited);
    if (waitedUs != nullptr)
        *waitedUs = nowUs() - waitStart;
    return result;
}


ChildIo readChildErrors(ChildProcess *child, char *buffer, size_t size, size_t *count, int timeoutMs)
{
    return readFd(child->errors, buffer, size, count, nowMs() + timeoutMs);
}

static void reap(ChildProcess *child)
{
    if (child->reaped)
        return;
    // Out of the table before the id can be given to another process.
    if (child->slot >= 0)
        runningGroups[child->slot].store(0);
    child->slot = -1;
    int status = 0;
    while (waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
    }
    child->reaped = true;
    child->ending.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    child->ending.signalNumber = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

bool waitForChild(ChildProcess *child, int timeoutMs, ChildEnding *ending)
{
    const long long deadline = nowMs() + timeoutMs;
    long long pause = 1;
    while (!hasExited(child)) {
        const long long left = deadline - nowMs();
        if (left <= 0)
            return false;
        const long long sleepMs = pause < left ? pause : left;
        const struct timespec nap = {0, static_cast<long>(sleepMs) * 1000000L};
        nanosleep(&nap, nullptr);
        pause = pause < 16 ? pause * 2 : 16;
    }
    // Whatever it left running goes with it, before its id is given up.
    kill(-child->pid, SIGKILL);
    reap(child);
    *ending = child->ending;
    return true;
}

void killChildProcess(ChildProcess *child, ChildEnding *ending)
{
    if (!child->reaped)
        kill(-child->pid, SIGKILL);
    reap(child);
    if (ending != nullptr)
        *ending = child->ending;
}

void endChildProcess(ChildProcess *child)
{
    if (child == nullptr)
        return;
    killChildProcess(child, nullptr);
    close(child->input);
    close(child->output);
    close(child->errors);
    delete child;
}
