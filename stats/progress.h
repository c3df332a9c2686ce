#ifndef JANKEN_STATS_PROGRESS_H
#define JANKEN_STATS_PROGRESS_H

#include <stdint.h>
#include <stdio.h>

#include <chrono>

// A progress bar with an estimate of the time left, on a terminal only, and
// only once the work has taken a second: short runs show nothing.
struct Progress {
    FILE *out;
    bool enabled;
    bool drawn;
    int64_t total;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDrawn;
};

void startProgress(Progress *progress, FILE *out, int64_t total);
void updateProgress(Progress *progress, int64_t done);
// Clears the bar, if one was drawn.
void endProgress(Progress *progress);

#endif
