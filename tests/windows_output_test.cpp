// janken-stats' UTF-8 on a Windows console: relayed as the characters it
// means, whatever the console's code page, which is left as it was.

#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <string>

#include "console/utf8_output.h"

static HANDLE openConsoleOutput()
{
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// The characters on the console's screen from `start` on, as many as `count`.
static std::wstring screenText(HANDLE console, COORD start, DWORD count)
{
    std::wstring text(count, L'\0');
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(console, &text[0], count, start, &read))
        return L"";
    text.resize(read);
    return text;
}

TEST(Utf8OutputTest, ReachesTheConsoleAsTheCharactersItMeans)
{
    HANDLE console = openConsoleOutput();
    ASSERT_NE(console, INVALID_HANDLE_VALUE) << "no console to test with";
    const UINT codePageBefore = GetConsoleOutputCP();
    fflush(stdout);
    CONSOLE_SCREEN_BUFFER_INFO before;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &before));

    // Hand names, a histogram's blocks, and a character cut by a pipe's
    // read at any point: the relay must join its bytes again.
    startUtf8Output();
    fputs("\xE3\x82\xB0\xE3\x83\xBC", stdout);  // グー
    fflush(stdout);
    fputs("\xE2\x96", stdout);  // the first two bytes of █ ...
    fflush(stdout);
    Sleep(50);
    fputs("\x88 ok", stdout);  // ... and its last
    finishUtf8Output();

    const std::wstring shown = screenText(console, before.dwCursorPosition, 16);
    fputs("\n", stdout);
    fflush(stdout);
    // A wide character may take two cells of the screen; what is read back
    // holds each character once or twice, in order.
    std::wstring once;
    for (wchar_t c : shown)
        if (once.empty() || once.back() != c || c == L' ')
            once += c;
    EXPECT_EQ(once.substr(0, 6), std::wstring(L"\u30B0\u30FC\u2588 ok"));
    EXPECT_EQ(GetConsoleOutputCP(), codePageBefore);
    CloseHandle(console);
}
