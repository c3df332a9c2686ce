/*
 * Opens NUL on each descriptor from 0 to 2 for which _get_osfhandle gives -1.
 */
#include "console/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

void holdClosedStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (_get_osfhandle(fd) != -1)
            continue;
        const int opened = _open("NUL", fd == 0 ? _O_WRONLY : _O_RDONLY);
        // A descriptor that landed elsewhere is copied to fd, then closed.
        if (opened >= 0 && opened != fd) {
            _dup2(opened, fd);
            _close(opened);
        }
    }
}
