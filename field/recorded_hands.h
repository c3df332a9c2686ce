#ifndef JANKEN_FIELD_RECORDED_HANDS_H
#define JANKEN_FIELD_RECORDED_HANDS_H

#include <string>
#include <vector>

#include "hand/hand.h"

// The hands of a recorded file: r, s and p in either case, white space and
// lines that start with '#' ignored.
bool loadRecordedHands(const char *path, std::vector<Hand> *hands, std::string *error);

#endif
