#ifndef JANKEN_STATS_TEXT_CELLS_H
#define JANKEN_STATS_TEXT_CELLS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "stats/pairing_figures.h"
#include "stats/run.h"

// Small pieces of text that the tables share.

// A p-value with two decimals, two significant figures below 0.01, "<1e-6"
// below that; "n/a" for none.
std::string pValueText(double p);

// A count in at most four characters: 999, 12k, 300k, 4M.
std::string compactCount(int64_t count);

// "1 match", "2 matches".
std::string counted(int64_t count, const char *one, const char *many);

// One character a column for `shares`, each as tall as its share of
// `peak`, to the nearest eighth: the block characters, or a space below a
// sixteenth of the peak; no space at the end. UTF-8.
std::string sparkline(const std::vector<double> &shares, double peak);

// Two lines: how a run's matches get their seconds, and how to repeat it.
std::string repeatLines(const RunPlan &plan);

// One side's contenders by the names that tell them apart (distinctNames),
// and as a row shows them (numberedLabel).
struct SideNames {
    std::vector<std::string> names;
    std::vector<std::string> labels;
};
SideNames sideNames(const std::vector<Contender> &side);

// `texts` cut to `width` bytes where longer, those still alike then told
// apart by a number at the end, still within `width`.
std::vector<std::string> distinctWithin(std::vector<std::string> texts, size_t width);

// `entries` after `head`, joined by ", ", in lines of at most `width`
// columns (an entry longer than that has a line of its own), the later
// lines indented by two; a line end after each.
std::string wrappedList(const std::string &head, const std::vector<std::string> &entries, size_t width);

// Whether `text` (from a file) can be shown as it is at a terminal: valid
// UTF-8 holding no control character (C0, DEL or C1: no escape sequence,
// line end or tab) and none of the marks that reorder the text's direction.
bool isShownText(const std::string &text);

// `text` wrapped between words into lines of at most `width` columns (a
// UTF-8 character a column): each of its lines on its own, the lines it
// wraps onto indented by `indent` spaces. A word wider than a line keeps a
// line of its own.
std::string wrappedParagraphs(const std::string &text, size_t width, size_t indent = 0);

// The width the tables' prose is wrapped to, on `width` columns: at most
// 79, which reads best and leaves the last of 80 columns free, and one
// column less than a narrower width, since some consoles wrap on their
// own at the last one.
size_t proseWidth(int width);

// A figure to `decimals` places, with its sign (a + too) where `withSign`:
// never a "-0" for what rounds to nothing, and infinity as "inf", "-inf"
// (or "+inf"). Not a number comes out as printf writes it: a caller that
// shows it otherwise tests for it first.
std::string figureText(double value, int decimals, bool withSign = false);

// "low to high", each end as figureText writes it.
std::string figureIntervalText(Interval interval, int decimals, bool withSign = false);

// printf's text as a string.
std::string formattedText(const char *format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The verdict's mark: + the enemy wins, - it loses, = even.
char verdictMark(Verdict verdict);

// The ANSI colour around a verdict's text, when colour is on.
std::string coloured(const std::string &text, Verdict verdict, bool color);

#endif
