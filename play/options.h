#ifndef JANKEN_PLAY_OPTIONS_H
#define JANKEN_PLAY_OPTIONS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "field/contender.h"
#include "hash/siphash.h"
#include "match/match_form.h"

struct PlayOptions {
    std::vector<Contender> enemy;  // empty until given: the menu asks
    // The clock second the match is played at: from --replay SECOND, or
    // from --seed S as janken-stats plays match 0 of seed S.
    bool secondGiven;
    uint32_t second;
    // The match's form; a decisive form's rounds, games and draw cap.
    MatchForm form;
    std::string recordPath;
    bool explain;
    bool sandbox;  // an enemy program in a sandbox of its own
    // What an enemy program's match draws from, when given
    // (match/match_secret.h); else a random key.
    bool keyGiven;
    SipKey key;
};

enum PlayParse { PlayRun, PlayHelp, PlayVersion, PlayError };

// On PlayError, `error` holds a one-line message naming the option.
PlayParse parsePlayOptions(int argc, char **argv, PlayOptions *options, std::string *error);

extern const char PLAY_USAGE[];

#endif
