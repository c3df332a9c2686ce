#ifndef JANKEN_STATS_FORM_TEXT_H
#define JANKEN_STATS_FORM_TEXT_H

#include <string>

#include "figures/interval.h"
#include "match/match_form.h"

// How the tables show a run's match form and its cells.

// How many of the cell's units its figure shows: a win rate in percent, a
// score per 1000 throws, a kaggle result per 100 matches.
double cellScale(const MatchForm *form);

// A cell's figure as the tables show it, "85.7", "288" or "-54", in at
// most `width` characters, right-aligned (0: as long as it is).
std::string cellFigure(const MatchForm *form, double value, int width = 0);

// "84.2-87.1", "250-320".
std::string cellIntervalText(const MatchForm *form, Interval interval);

// A match, as the headers say: "10 rounds of 30 games", "1000 throws",
// "1000 throws in Kaggle's form".
std::string matchWords(const MatchForm *form);

// What a cell is, from the enemy's side: "the enemy's win rate over
// decisive games, %".
std::string cellWords(const MatchForm *form);

// The value that is even, on the cells' own scale: one half or 0.
double evenValue(const MatchForm *form);

// "games", "throws", "matches": what the field mean's share is a share of,
// and what counts as half a win in it.
std::string shareWords(const MatchForm *form);

// A difference of two match scores (points over total, 0 to 1) on the
// form's own scale: points per 100 games (an undecided game half a win),
// wins less losses per 1000 throws, or per 100 matches in the kaggle form;
// and that scale's words.
double differenceScale(const MatchForm *form);
std::string differenceUnit(const MatchForm *form);

#endif
