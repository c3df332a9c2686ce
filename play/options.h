#ifndef JANKEN_PLAY_OPTIONS_H
#define JANKEN_PLAY_OPTIONS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "field/contender.h"

struct PlayOptions {
    std::vector<Contender> enemy;  // empty until given: the menu asks
    bool seedGiven;
    uint32_t seed;
    int32_t rounds;
    int32_t games;
    std::string recordPath;
    bool explain;
};

enum PlayParse { PlayRun, PlayHelp, PlayVersion, PlayError };

// On PlayError, `error` holds a one-line message naming the option.
PlayParse parsePlayOptions(int argc, char **argv, PlayOptions *options, std::string *error);

extern const char PLAY_USAGE[];

#endif
