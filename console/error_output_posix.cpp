#include "console/error_output.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <mutex>

static std::once_flag opening;
static int errorsFd = STDERR_FILENO;
// Without a description of its own, a poll before each write.
static bool pollFirst = false;

// A description of standard error of our own, to make non-blocking without
// touching the one shared with other processes; a regular file never makes
// a write wait, and is written as it is.
static void openErrors()
{
    struct stat status;
    if (fstat(STDERR_FILENO, &status) == 0 && S_ISREG(status.st_mode))
        return;
    const int fd = open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        errorsFd = fd;
        return;
    }
    pollFirst = true;
}

bool writeErrorsWithin(const char *bytes, size_t count, int timeoutMs)
{
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const auto elapsedMs = [&] {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    };
    // In pieces that a pipe that says it has room takes whole.
    const size_t PIECE = 4096;
    for (size_t done = 0; done < count;) {
        const size_t piece = count - done < PIECE ? count - done : PIECE;
        if (writeErrorsAtOnce(bytes + done, piece)) {
            done += piece;
            continue;
        }
        // Only a full pipe is worth the wait.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const long long left = timeoutMs - elapsedMs();
        if (left <= 0)
            return false;
        struct pollfd watched = {errorsFd, POLLOUT, 0};
        if (poll(&watched, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            return false;
        if ((watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return false;
    }
    return true;
}

bool writeErrorsAtOnce(const char *bytes, size_t count)
{
    std::call_once(opening, openErrors);
    if (pollFirst) {
        struct pollfd watched = {errorsFd, POLLOUT, 0};
        if (poll(&watched, 1, 0) <= 0 || (watched.revents & POLLOUT) == 0) {
            errno = EAGAIN;
            return false;
        }
    }
    // A reader that has gone would raise SIGPIPE and end the run: held
    // blocked over the write, and taken back if the write raised it.
    sigset_t pipeSignal, saved;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &saved);
    ssize_t written;
    do {
        written = write(errorsFd, bytes, count);
    } while (written < 0 && errno == EINTR);
    if (written < 0 && errno == EPIPE && !sigismember(&saved, SIGPIPE)) {
        const struct timespec noWait = {0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return written == static_cast<ssize_t>(count);
}
