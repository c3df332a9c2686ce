#ifndef JANKEN_TESTS_FAKE_CONSOLE_H
#define JANKEN_TESTS_FAKE_CONSOLE_H

// A console for tests: what the core writes is captured, the menu number,
// the clock and the key are scripted.

#include <stdint.h>

#include <string>

void resetFakeConsole();

// Everything written since the last reset, byte for byte.
const std::string &capturedOutput();

// The next menu read stores `value`.
void scriptMenuNumber(int32_t value);

// The next menu read stores nothing, as when no number is typed.
void scriptNoMenuNumber();

void setClockSeconds(uint32_t seconds);

int keyWaitCount();

#endif
