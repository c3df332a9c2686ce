#ifndef JANKEN_COMMAND_LINE_FORM_H
#define JANKEN_COMMAND_LINE_FORM_H

#include <string>

#include "match/match_form.h"

// The match form as a command line names it: decisive, throws (1000),
// throws:N or kaggle. A decisive form keeps the rounds, games and draw cap
// that `form` held.
bool parseMatchForm(const char *text, MatchForm *form);

// The form's name as parseMatchForm reads it: "decisive", "throws:1000",
// "kaggle".
std::string matchFormName(const MatchForm *form);

// What plays the form again on a command line after the other options:
// "" for janken's own form, else " --form throws:1000", or for another
// draw cap " --draw-cap 50".
std::string matchFormOptions(const MatchForm *form);

#endif
