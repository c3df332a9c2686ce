/*
 * Fills each closed descriptor from 0 to 2 with /dev/null.
 */
#include "console/standard_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

void holdClosedStandardStreams()
{
    // In order, as open takes the lowest free number.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        // With 0 and 2 closed, 0 is filled first, so the open for 2 returns 2 and needs no dup2.
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}
