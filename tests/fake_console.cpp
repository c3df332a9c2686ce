/*
 * Stands in for the console and clock the core calls, keeping everything in file-level variables
 * that the scripting functions set and the tests read back. Those variables outlast a test, so
 * resetFakeConsole has to run before each one.
 */
#include "tests/fake_console.h"

#include <stdio.h>

#include "console/console.h"

static std::string output;
static bool menuNumberGiven;
static int32_t menuNumber;
static uint32_t clockValue;
static int keyWaits;

void resetFakeConsole()
{
    output.clear();
    menuNumberGiven = false;
    menuNumber = 0;
    clockValue = 0;
    keyWaits = 0;
}

const std::string &capturedOutput()
{
    return output;
}

void scriptMenuNumber(int32_t value)
{
    menuNumberGiven = true;
    menuNumber = value;
}

void scriptNoMenuNumber()
{
    menuNumberGiven = false;
}

void setClockSeconds(uint32_t seconds)
{
    clockValue = seconds;
}

int keyWaitCount()
{
    return keyWaits;
}

void writeText(const char *text)
{
    output += text;
}

void writeTextWithNumber(const char *format, int32_t number)
{
    char line[256];
    snprintf(line, sizeof line, format, static_cast<int>(number));
    output += line;
}

bool readMenuNumber(int32_t *value)
{
    // The caller's value stays untouched when no number is scripted. A scripted number is not used
    // up: later reads return it again until a reset.
    if (!menuNumberGiven)
        return false;
    *value = menuNumber;
    return true;
}

int waitForKey()
{
    ++keyWaits;
    return 'x';
}

uint32_t clockSeconds()
{
    return clockValue;
}
