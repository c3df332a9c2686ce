#ifndef JANKEN_STATS_PROGRESS_H
#define JANKEN_STATS_PROGRESS_H

#include <stdint.h>
#include <stdio.h>

#include <chrono>
#include <deque>
#include <string>

// The matches done at a time, in seconds from the start.
struct ProgressSample {
    double seconds;
    int64_t done;
};

// A progress line with an estimate of the time left, on a terminal only,
// and only once the work has taken a second: short runs show nothing. It
// stays one line at any width, and is erased when the work ends or is
// interrupted.
struct Progress {
    FILE *out;
    bool enabled;
    int drawnWidth;  // columns the line took when last drawn; 0 for none
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDrawn;
    std::deque<ProgressSample> samples;  // oldest first: those the estimate reads
};

void startProgress(Progress *progress, FILE *out);
void updateProgress(Progress *progress, int64_t done, int64_t total);
// The same line with a text of its own in place of the estimate, for work
// of no known length; cut to the terminal's width.
void updateStatusLine(Progress *progress, const std::string &text);
// Erases the line, if one was drawn.
void endProgress(Progress *progress);

// The rate of late is read over at least this long, or half the time so
// far when that is shorter.
const double PROGRESS_RECENT_SECONDS = 3.0;

// The seconds left for the `total` matches, after `samples` (oldest first,
// the last one now, none at the start): the matches left at the slower of
// the run's rate so far and its rate of late. The rate of late covers at
// least the last few seconds (PROGRESS_RECENT_SECONDS) and reaches back to
// before the latest match done, so that a stall slows it as it goes on. NaN before any match is
// done. Drops the samples that no later estimate reads.
double estimateSecondsLeft(std::deque<ProgressSample> *samples, int64_t total);

// The line for a terminal `columns` wide, in fewer columns than that so
// that the cursor never wraps; a NaN `secondsLeft` is no estimate yet.
void formatProgressLine(double fraction, double secondsLeft, int columns, char *line, size_t size);

#endif
