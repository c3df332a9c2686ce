// The Windows key read against scripted console input. It needs a console:
// under wine, that is a pseudo-terminal that windows_console_test.py gives it.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"

static INPUT_RECORD keyEvent(WORD virtualKey, WCHAR character, bool down)
{
    INPUT_RECORD event = {};
    event.EventType = KEY_EVENT;
    event.Event.KeyEvent.bKeyDown = down;
    event.Event.KeyEvent.wRepeatCount = 1;
    event.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    event.Event.KeyEvent.uChar.UnicodeChar = character;
    return event;
}

static INPUT_RECORD focusEvent()
{
    INPUT_RECORD event = {};
    event.EventType = FOCUS_EVENT;
    event.Event.FocusEvent.bSetFocus = TRUE;
    return event;
}

struct ConsoleInput {
    const char *name;
    std::vector<INPUT_RECORD> events;
    int key;
    // Typed before the wait began; it must not end the wait.
    std::vector<INPUT_RECORD> typedEarly = {};
};

// A case is listed and reported by its name, not its bytes.
void PrintTo(const ConsoleInput &c, std::ostream *out)
{
    *out << c.name;
}

// The wait takes the console out of its usual modes once it has dropped
// what was typed before; a key pressed after that is a fresh press.
static void waitUntilTheWaitHasBegun(HANDLE console)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    DWORD mode = 1;
    while (GetConsoleMode(console, &mode) && mode != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

class WindowsKeyTest : public ::testing::TestWithParam<ConsoleInput> {
protected:
    void SetUp() override
    {
        // A Ctrl+C that reached the console as a signal would end the test
        // binary without a word; ignored, it shows as a failed case.
        SetConsoleCtrlHandler(nullptr, TRUE);
        console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(console, INVALID_HANDLE_VALUE) << "no console to test with";
        FlushConsoleInputBuffer(console);
        // The typist tells the wait has begun by the mode the wait sets.
        SetConsoleMode(console, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    }

    void TearDown() override
    {
        if (console != INVALID_HANDLE_VALUE)
            CloseHandle(console);
    }

    HANDLE console = INVALID_HANDLE_VALUE;
};

TEST_P(WindowsKeyTest, EndsOnTheFirstKeyWithACodeAndLeavesNothing)
{
    const ConsoleInput &input = GetParam();
    DWORD modeBefore = 0;
    ASSERT_TRUE(GetConsoleMode(console, &modeBefore));
    DWORD writtenEarly = 0;
    if (!input.typedEarly.empty()) {
        ASSERT_TRUE(WriteConsoleInputW(console, input.typedEarly.data(),
                                       static_cast<DWORD>(input.typedEarly.size()), &writtenEarly));
    }
    // The keys are pressed once the wait has begun, as a person presses them.
    DWORD written = 0;
    std::thread typist([&] {
        waitUntilTheWaitHasBegun(console);
        WriteConsoleInputW(console, input.events.data(), static_cast<DWORD>(input.events.size()), &written);
    });

    const int key = waitForKey();
    typist.join();

    ASSERT_EQ(written, input.events.size());
    EXPECT_EQ(key, input.key);

    DWORD left = 99;
    ASSERT_TRUE(GetNumberOfConsoleInputEvents(console, &left));
    EXPECT_EQ(left, 0u);
    DWORD modeAfter = 0;
    ASSERT_TRUE(GetConsoleMode(console, &modeAfter));
    EXPECT_EQ(modeAfter, modeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowsKeyTest,
    ::testing::Values(
        ConsoleInput{"Letter", {keyEvent('A', L'a', true)}, 'a'},
        ConsoleInput{"ModifiersAndReleasesArePassedOver",
                     {keyEvent(VK_SHIFT, 0, true), keyEvent(VK_SHIFT, 0, false),
                      keyEvent(VK_CONTROL, 0, true), keyEvent(VK_CONTROL, 0, false),
                      keyEvent(VK_MENU, 0, true), keyEvent(VK_MENU, 0, false),
                      keyEvent(VK_CAPITAL, 0, true), keyEvent(VK_RETURN, L'\r', false),
                      keyEvent('Q', L'q', true)},
                     'q'},
        ConsoleInput{"OtherEventsArePassedOver", {focusEvent(), keyEvent('Z', L'z', true)}, 'z'},
        ConsoleInput{"Enter", {keyEvent(VK_RETURN, L'\r', true)}, '\r'},
        ConsoleInput{"CtrlCIsAKey",
                     {keyEvent(VK_CONTROL, 0, true), keyEvent('C', 3, true), keyEvent('Q', L'q', true)},
                     3},
        ConsoleInput{"ArrowHasAnExtendedCode", {keyEvent(VK_LEFT, 0, true), keyEvent('B', L'b', true)}, 0},
        ConsoleInput{"FunctionKeyHasAnExtendedCode", {keyEvent(VK_F5, 0, true)}, 0},
        ConsoleInput{"DeleteHasAnExtendedCode", {keyEvent(VK_DELETE, 0, true)}, 0},
        ConsoleInput{"RestOfTheInputIsDropped",
                     {keyEvent('X', L'x', true), keyEvent('X', L'x', false), keyEvent('Y', L'y', true)},
                     'x'},
        ConsoleInput{"KeysTypedBeforeTheWaitAreDropped",
                     {keyEvent('K', L'k', true)},
                     'k',
                     {keyEvent(VK_RETURN, L'\r', true), keyEvent(VK_RETURN, L'\r', false),
                      keyEvent('E', L'e', true)}}),
    [](const ::testing::TestParamInfo<ConsoleInput> &info) { return std::string(info.param.name); });
