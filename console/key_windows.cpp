#include <windows.h>

#include "console/console.h"

// The key comes from the console itself, not from standard input, so that
// it is a fresh press even when the menu number came from a file.

// Keys that give no character but an extended code: the arrows, the keys
// above them, and the function keys. Shift, Ctrl, Alt and the lock keys
// alone give neither and are passed over.
static bool hasExtendedCode(WORD virtualKey)
{
    return (virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN) || virtualKey == VK_INSERT ||
           virtualKey == VK_DELETE || (virtualKey >= VK_F1 && virtualKey <= VK_F12);
}

// Reads console events until a key press with a character or an extended
// code. Returns the character, 0 for an extended key, -1 when the console
// cannot be read.
static int readKeyPress(HANDLE console)
{
    for (;;) {
        INPUT_RECORD event;
        DWORD count = 0;
        if (!ReadConsoleInputW(console, &event, 1, &count) || count == 0)
            return -1;
        if (event.EventType != KEY_EVENT || !event.Event.KeyEvent.bKeyDown)
            continue;
        const WCHAR character = event.Event.KeyEvent.uChar.UnicodeChar;
        if (character != 0)
            return character;
        if (hasExtendedCode(event.Event.KeyEvent.wVirtualKeyCode))
            return 0;
    }
}

int waitForKey()
{
    HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return -1;
    DWORD savedMode;
    if (!GetConsoleMode(console, &savedMode)) {
        CloseHandle(console);
        return -1;
    }
    // Only a press made after the prompt ends the wait: what was typed
    // before it (a second Enter after the menu number) is dropped.
    FlushConsoleInputBuffer(console);
    // Without processed input Ctrl+C arrives as a key instead of ending the
    // program, as every other key does.
    SetConsoleMode(console, 0);
    const int key = readKeyPress(console);
    // Whatever else is queued (the rest of a string an input method
    // committed at once) is dropped, not left for the shell.
    FlushConsoleInputBuffer(console);
    SetConsoleMode(console, savedMode);
    CloseHandle(console);
    return key;
}
