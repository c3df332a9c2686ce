#ifndef JANKEN_FIELD_RECORDED_HANDS_H
#define JANKEN_FIELD_RECORDED_HANDS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "hand/hand.h"
#include "match/field_state.h"

// The most attempts one match can take: 100 rounds of 100 games, each of
// at most 1000 attempts. A recorded file is played from its first hand at
// each match, so a hand past these is never played: it is not read.
const int64_t MAX_RECORDED_HANDS = int64_t{100} * 100 * MAX_ATTEMPTS_PER_GAME;

// The hands of a recorded file: r, s and p in either case, white space and
// lines that start with '#' ignored; at most MAX_RECORDED_HANDS of them.
// An open that waits (a pipe with nothing writing to it) is told on
// standard error after a second.
bool loadRecordedHands(const char *path, std::vector<Hand> *hands, std::string *error);

#endif
