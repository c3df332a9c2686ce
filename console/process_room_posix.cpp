/*
 * Measures the room left under the process's soft limits by taking what is in use now from each
 * limit. Descriptors are counted from /proc/self/fd on Linux, or by probing each number where that
 * cannot be opened; tasks are summed over /proc, on Linux alone. The figures are a snapshot, since
 * the user's other processes can start or end tasks while the count runs.
 */
#include "console/process_room.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

// Beyond this many descriptors a limit is as good as none for a run, and
// counting the open ones one by one would take long.
static const int64_t COUNTED_FILES = 1 << 16;

static int64_t openFiles(int64_t limit)
{
#ifdef __linux__
    if (DIR *directory = opendir("/proc/self/fd")) {
        int64_t count = 0;
        while (const struct dirent *entry = readdir(directory)) {
            if (entry->d_name[0] != '.')
                count += 1;
        }
        closedir(directory);
        // With 0, 1 and 2 open, opendir adds a fourth entry, so count is 4 and 3 is returned.
        return count - 1;  // the directory's own
    }
#endif
    int64_t count = 0;
    // F_GETFD fails for a number that is not open, so it tests each one without changing it. The
    // caller keeps limit below COUNTED_FILES, which bounds the loop.
    for (int64_t fd = 0; fd < limit; ++fd) {
        if (fcntl(static_cast<int>(fd), F_GETFD) != -1)
            count += 1;
    }
    return count;
}

// The processes and threads of this process's real user: what its limit
// counts. -1 where they cannot be counted.
static int64_t tasksOfUser()
{
#ifdef __linux__
    DIR *directory = opendir("/proc");
    if (directory == nullptr)
        return -1;
    const uid_t user = getuid();
    int64_t count = 0;
    while (const struct dirent *entry = readdir(directory)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        char path[64];
        snprintf(path, sizeof path, "/proc/%s/status", entry->d_name);
        FILE *status = fopen(path, "r");
        // A process can end between the listing and this open; it is then left out of the count.
        if (status == nullptr)
            continue;
        char line[256];
        long real = -1, threads = 0;
        while (fgets(line, sizeof line, status) != nullptr) {
            if (strncmp(line, "Uid:", 4) == 0)
                real = strtol(line + 4, nullptr, 10);
            else if (strncmp(line, "Threads:", 8) == 0)
                threads = strtol(line + 8, nullptr, 10);
        }
        fclose(status);
        if (real == static_cast<long>(user))
            count += threads;
    }
    closedir(directory);
    return count;
#else
    return -1;
#endif
}

ProcessRoom processRoom()
{
    ProcessRoom room = {-1, -1, -1, -1};
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<int64_t>(limit.rlim_cur) < COUNTED_FILES) {
        room.fileLimit = static_cast<int64_t>(limit.rlim_cur);
        room.files = room.fileLimit - openFiles(room.fileLimit);
    }
#ifdef RLIMIT_NPROC
    if (getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const int64_t used = tasksOfUser();
        if (used >= 0) {
            // Set only once there is a count, so taskLimit and tasks stay at -1 together.
            room.taskLimit = static_cast<int64_t>(limit.rlim_cur);
            room.tasks = room.taskLimit - used;
        }
    }
#endif
    return room;
}
