#include <windows.h>

#include "console/key_reader.h"

static HANDLE input = INVALID_HANDLE_VALUE;
static DWORD savedMode = 0;
static bool console = false;

// Ctrl+C and Ctrl+Break end the process by default; the console's mode is
// put back first.
static BOOL WINAPI restoreAndPassOn(DWORD event)
{
    (void)event;
    if (console)
        SetConsoleMode(input, savedMode);
    return FALSE;
}

bool startKeys()
{
    input = GetStdHandle(STD_INPUT_HANDLE);
    console = GetConsoleMode(input, &savedMode) != 0;
    if (!console)
        return false;
    SetConsoleCtrlHandler(restoreAndPassOn, TRUE);
    // No echo and no line editing: each key as it is pressed. Processed
    // input stays, so that Ctrl+C is still an interrupt. Window input tells
    // of a change of the buffer's size.
    SetConsoleMode(input, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
    FlushConsoleInputBuffer(input);
    return true;
}

void stopKeys()
{
    if (!console)
        return;
    SetConsoleMode(input, savedMode);
    SetConsoleCtrlHandler(restoreAndPassOn, FALSE);
    console = false;
}

int nextKey()
{
    if (console) {
        for (;;) {
            INPUT_RECORD record;
            DWORD count = 0;
            if (!ReadConsoleInputW(input, &record, 1, &count) || count == 0)
                return KEY_END;
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT)
                return KEY_RESIZE;
            if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown)
                continue;
            const WCHAR character = record.Event.KeyEvent.uChar.UnicodeChar;
            if (character == 0) {
                // Shift, Ctrl and the like are no keys; arrows and the
                // function keys are keys that stand for nothing.
                const WORD code = record.Event.KeyEvent.wVirtualKeyCode;
                if (code == VK_SHIFT || code == VK_CONTROL || code == VK_MENU || code == VK_CAPITAL)
                    continue;
                return KEY_OTHER;
            }
            return character < 0x80 ? static_cast<int>(character) : KEY_OTHER;
        }
    }
    unsigned char byte;
    DWORD count = 0;
    if (!ReadFile(input, &byte, 1, &count, nullptr) || count == 0)
        return KEY_END;
    return byte < 0x80 ? byte : KEY_OTHER;
}

// A console program is not stopped and continued as a POSIX job is.
void setKeyPrompt(const char *bytes, size_t length)
{
    (void)bytes;
    (void)length;
}
