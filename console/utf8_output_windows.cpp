#include "console/utf8_output.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <string>
#include <thread>

// Standard output is turned into a pipe whose other end a thread reads,
// converting to UTF-16 for WriteConsoleW. The program's own writes stay
// plain stdio, and what reaches the console does not depend on its code
// page.

static int savedOutput = -1;
static int relayInput = -1;
static std::thread *relay = nullptr;

// How many bytes at the end of `bytes` begin a UTF-8 character that the
// next read will finish.
static size_t unfinishedTail(const std::string &bytes)
{
    const size_t size = bytes.size();
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        const unsigned char byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

static void writeWide(HANDLE console, const std::string &bytes)
{
    if (bytes.empty())
        return;
    const int count = static_cast<int>(bytes.size());
    const int wideCount = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), count, nullptr, 0);
    if (wideCount <= 0)
        return;
    std::wstring wide(static_cast<size_t>(wideCount), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), count, &wide[0], wideCount);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

static void relayToConsole(int input, HANDLE console)
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        const int count = _read(input, buffer, sizeof buffer);
        if (count <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(count));
        const size_t keep = unfinishedTail(pending);
        writeWide(console, pending.substr(0, pending.size() - keep));
        pending.erase(0, pending.size() - keep);
    }
    writeWide(console, pending);
}

void startUtf8Output()
{
    const int output = _fileno(stdout);
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(output));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return;  // redirected: the UTF-8 bytes go out as they are
    int ends[2];
    if (_pipe(ends, 1 << 16, _O_BINARY | _O_NOINHERIT) != 0)
        return;
    fflush(stdout);
    savedOutput = _dup(output);
    if (savedOutput < 0) {
        _close(ends[0]);
        _close(ends[1]);
        return;
    }
    _dup2(ends[1], output);
    _close(ends[1]);
    // Lines still end in CR LF on the console, as they did before.
    _setmode(output, _O_TEXT);
    relayInput = ends[0];
    HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(savedOutput));
    relay = new std::thread(relayToConsole, relayInput, console);
}

void finishUtf8Output()
{
    if (relay == nullptr)
        return;
    fflush(stdout);
    // Putting the console back closes the pipe's last writing end, which
    // ends the relay once it has written everything.
    _dup2(savedOutput, _fileno(stdout));
    relay->join();
    delete relay;
    relay = nullptr;
    _close(relayInput);
    _close(savedOutput);
    relayInput = savedOutput = -1;
}
