#ifndef JANKEN_STATS_PROGRESS_H
#define JANKEN_STATS_PROGRESS_H

#include <stdint.h>
#include <stdio.h>

#include <chrono>
#include <string>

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
};

void startProgress(Progress *progress, FILE *out);
void updateProgress(Progress *progress, int64_t done, int64_t total);
// Erases the line, if one was drawn.
void endProgress(Progress *progress);

// The line for a terminal `columns` wide, in fewer columns than that so
// that the cursor never wraps.
void formatProgressLine(double fraction, double secondsLeft, int columns, char *line, size_t size);

#endif
