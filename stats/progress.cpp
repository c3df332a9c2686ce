#include "stats/progress.h"

#include "console/stream_info.h"

using Clock = std::chrono::steady_clock;

static const double QUIET_SECONDS = 1.0;
static const double REDRAW_SECONDS = 0.1;
static const int BAR_WIDTH = 30;

static double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void startProgress(Progress *progress, FILE *out, int64_t total)
{
    progress->out = out;
    progress->enabled = streamIsTerminal(out);
    progress->drawn = false;
    progress->total = total;
    progress->start = Clock::now();
    progress->lastDrawn = progress->start;
}

void updateProgress(Progress *progress, int64_t done)
{
    if (!progress->enabled || progress->total <= 0)
        return;
    const Clock::time_point now = Clock::now();
    const double elapsed = secondsBetween(progress->start, now);
    if (elapsed < QUIET_SECONDS || secondsBetween(progress->lastDrawn, now) < REDRAW_SECONDS)
        return;
    progress->lastDrawn = now;
    progress->drawn = true;

    const double fraction = static_cast<double>(done) / static_cast<double>(progress->total);
    const int filled = static_cast<int>(fraction * BAR_WIDTH);
    char bar[BAR_WIDTH + 1];
    for (int i = 0; i < BAR_WIDTH; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[BAR_WIDTH] = '\0';
    const double left = fraction > 0.0 ? elapsed / fraction - elapsed : 0.0;
    fprintf(progress->out, "\r[%s] %3d%%  about %.0f s left ", bar, static_cast<int>(fraction * 100.0),
            left + 0.5);
    fflush(progress->out);
}

void endProgress(Progress *progress)
{
    if (!progress->drawn)
        return;
    // Overwrite the bar with spaces and go back to the start of the line.
    fprintf(progress->out, "\r%*s\r", BAR_WIDTH + 30, "");
    fflush(progress->out);
}
