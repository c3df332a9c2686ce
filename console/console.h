#ifndef JANKEN_CONSOLE_CONSOLE_H
#define JANKEN_CONSOLE_CONSOLE_H

// The platform services the match and the enemies use. Tests link their
// own versions of these to script the generator and capture the output.

#include <stdint.h>

// Writes the bytes of `text` unchanged to standard output, through at once.
// When they cannot be written, says why on standard error and exits with 1.
void writeText(const char *text);

// Writes `format`, one of the program's own texts holding a single "%d",
// with `number` in place of the "%d"; through at once, or ends as above.
void writeTextWithNumber(const char *format, int32_t number);

// Reads a signed decimal integer from standard input as "%d" does and
// stores it in `*value`; stores nothing when no number comes.
bool readMenuNumber(int32_t *value);

// Waits for one key press at the terminal and discards it. Returns the
// key's first byte, or -1 when there is no terminal to read.
int waitForKey();

// The current calendar time in whole seconds, truncated to 32 bits.
uint32_t clockSeconds();

// Seeds the pseudo-random generator.
void seedGenerator(uint32_t seed);

struct SipKey;

// Seeds it with the top 32 bits of SipHash-2-4 keyed by a match's secret
// (match/match_secret.h) over `step`, eight bytes little-endian, and draws
// nothing. A match with a strategy program seeds it so at its start (step
// 0) and at every attempt (step n for attempt n): what a program sees of
// one attempt's draws tells nothing of the next's, which nobody without
// the secret can tell from chance. janken's own matches, and those of
// built-in strategies alone, never call it.
void seedGeneratorFromSecret(const SipKey *secret, uint64_t step);

// The generator's next value, 0 to 32767.
int32_t nextRandomValue();

#endif
