#include "console/stream_info.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

bool streamIsTerminal(FILE *stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}
