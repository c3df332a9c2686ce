/*
 * Fills the key from getrandom on Linux, and from /dev/urandom elsewhere or when getrandom falls
 * short. Both loops add up partial reads in got, so true means that every byte was filled; after
 * false the key may be partly written.
 */
#include "console/random_key.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/random.h>
#endif

bool randomKey(SipKey *key)
{
    size_t got = 0;
#ifdef __linux__
    while (got < sizeof key->bytes) {
        const ssize_t count = getrandom(key->bytes + got, sizeof key->bytes - got, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        got += static_cast<size_t>(count);
    }
    if (got == sizeof key->bytes)
        return true;
    // The second source fills the key from its first byte again, whatever getrandom left there.
    got = 0;
#endif
    const int source = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    while (got < sizeof key->bytes) {
        const ssize_t count = read(source, key->bytes + got, sizeof key->bytes - got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        got += static_cast<size_t>(count);
    }
    close(source);
    return got == sizeof key->bytes;
}
