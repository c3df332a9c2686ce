#ifndef JANKEN_COMMAND_LINE_RUN_KEY_H
#define JANKEN_COMMAND_LINE_RUN_KEY_H

#include <string>

#include "hash/siphash.h"

// A run's 128-bit key (match/match_secret.h) as a command line gives it
// and the output shows it: 32 hexadecimal digits, its bytes in order.

bool parseRunKey(const char *text, SipKey *key);
std::string runKeyText(const SipKey *key);

#endif
