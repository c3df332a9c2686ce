#include "stats/progress.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "console/interrupt.h"
#include "console/stream_info.h"
#include "protocol/error_relay.h"

using Clock = std::chrono::steady_clock;

static const double QUIET_SECONDS = 1.0;
static const double REDRAW_SECONDS = 0.1;
static const int MAX_BAR_WIDTH = 30;
// Where the terminal does not say its width.
static const int DEFAULT_COLUMNS = 80;
static const int MAX_LINE = 512;

static double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void formatProgressLine(double fraction, double secondsLeft, int columns, char *line, size_t size)
{
    const int room = (columns > MAX_LINE ? MAX_LINE : columns) - 1;
    char figures[64];
    if (isnan(secondsLeft))
        snprintf(figures, sizeof figures, "%3d%%  no estimate yet", static_cast<int>(fraction * 100.0));
    else
        snprintf(figures, sizeof figures, "%3d%%  about %.0f s left", static_cast<int>(fraction * 100.0),
                 secondsLeft);
    const int figuresWidth = static_cast<int>(strlen(figures));
    // "[bar] " before the figures, when at least a few marks fit.
    int bar = room - figuresWidth - 3;
    bar = bar > MAX_BAR_WIDTH ? MAX_BAR_WIDTH : bar;
    std::string text;
    if (bar >= 5) {
        const int filled = static_cast<int>(fraction * bar);
        text = "[" + std::string(static_cast<size_t>(filled), '#') +
               std::string(static_cast<size_t>(bar - filled), '.') + "] ";
    }
    text += figures;
    if (static_cast<int>(text.size()) > room)
        text.resize(room > 0 ? static_cast<size_t>(room) : 0);
    snprintf(line, size, "%s", text.c_str());
}

double estimateSecondsLeft(std::deque<ProgressSample> *samples, int64_t total)
{
    if (samples->empty())
        return NAN;
    const ProgressSample now = samples->back();
    if (now.done <= 0 || now.seconds <= 0.0)
        return NAN;
    // Work of unequal cost (a pairing locked in draws, a slow program) makes
    // the rate so far a poor guide once the work turns slower: the rate of
    // late then leads. Faster of late, the rate so far is kept, as the
    // cheaper work may not last. The rate of late runs from the latest
    // sample old enough with fewer matches done than now; without one, from
    // the start, none done at 0 s.
    const double recent = std::min(PROGRESS_RECENT_SECONDS, now.seconds / 2.0);
    ProgressSample from = {0.0, 0};
    size_t kept = 0;
    for (size_t i = samples->size() - 1; i-- > 0;) {
        const ProgressSample &sample = (*samples)[i];
        if (now.seconds - sample.seconds >= recent && sample.done < now.done) {
            from = sample;
            kept = i;
            break;
        }
    }
    const double lateRate = static_cast<double>(now.done - from.done) / (now.seconds - from.seconds);
    const double rate = std::min(static_cast<double>(now.done) / now.seconds, lateRate);
    // No later estimate reaches back before `from`.
    samples->erase(samples->begin(), samples->begin() + static_cast<long>(kept));
    return static_cast<double>(total - now.done) / rate;
}

void startProgress(Progress *progress, FILE *out)
{
    progress->out = out;
    progress->enabled = streamIsTerminal(out);
    progress->drawnWidth = 0;
    progress->start = Clock::now();
    progress->lastDrawn = progress->start;
    progress->samples.clear();
}

// "\r", spaces over the whole line, "\r".
static int eraseText(int width, char *text)
{
    text[0] = '\r';
    memset(text + 1, ' ', static_cast<size_t>(width));
    text[width + 1] = '\r';
    return width + 2;
}

// Read every time: the terminal may have been resized.
static int currentColumns(Progress *progress)
{
    const int columns = terminalColumns(progress->out);
    return columns > 0 ? columns : DEFAULT_COLUMNS;
}

static void drawLine(Progress *progress, const char *line, int columns);

void updateProgress(Progress *progress, int64_t done, int64_t total)
{
    if (!progress->enabled || total <= 0)
        return;
    const Clock::time_point now = Clock::now();
    const double elapsed = secondsBetween(progress->start, now);
    if (secondsBetween(progress->lastDrawn, now) < REDRAW_SECONDS)
        return;
    progress->lastDrawn = now;
    // A stall needs only its first sample and its latest.
    std::deque<ProgressSample> &samples = progress->samples;
    const size_t count = samples.size();
    if (count >= 2 && samples[count - 1].done == done && samples[count - 2].done == done)
        samples.back() = {elapsed, done};
    else
        samples.push_back({elapsed, done});
    const double left = estimateSecondsLeft(&progress->samples, total);
    if (elapsed < QUIET_SECONDS)
        return;

    const int columns = currentColumns(progress);
    const double fraction = static_cast<double>(done) / static_cast<double>(total);
    char line[MAX_LINE + 1];
    formatProgressLine(fraction, left, columns, line, sizeof line);
    drawLine(progress, line, columns);
}

void updateStatusLine(Progress *progress, const std::string &text)
{
    if (!progress->enabled)
        return;
    const Clock::time_point now = Clock::now();
    if (secondsBetween(progress->lastDrawn, now) < REDRAW_SECONDS ||
        secondsBetween(progress->start, now) < QUIET_SECONDS)
        return;
    progress->lastDrawn = now;
    const int columns = currentColumns(progress);
    // Never as wide as the terminal: the cursor must not wrap.
    const size_t room = static_cast<size_t>((columns > MAX_LINE ? MAX_LINE : columns) - 1);
    drawLine(progress, text.substr(0, room).c_str(), columns);
}

static void drawLine(Progress *progress, const char *line, int columns)
{
    const int width = static_cast<int>(strlen(line));
    // Blanks over what a longer line drawn before left behind.
    const int drawn = progress->drawnWidth < columns ? progress->drawnWidth : columns - 1;
    const int stale = drawn > width ? drawn - width : 0;
    progress->drawnWidth = width > drawn ? width : drawn;
    // The erasing text is in place before the line shows: an interruption
    // the moment after must find it.
    char erase[MAX_LINE + 3];
    const size_t erasing = static_cast<size_t>(eraseText(progress->drawnWidth, erase));
    setInterruptText(erase, erasing);
    // A program's line on standard error erases the progress line first.
    ErrorRelay::setLineStart(std::string(erase, erasing));
    fprintf(progress->out, "\r%s%*s", line, stale, "");
    if (stale > 0)
        fprintf(progress->out, "\r%s", line);
    fflush(progress->out);
}

void endProgress(Progress *progress)
{
    clearInterruptText();
    ErrorRelay::setLineStart("");
    if (progress->drawnWidth == 0)
        return;
    char erase[MAX_LINE + 3];
    fwrite(erase, 1, static_cast<size_t>(eraseText(progress->drawnWidth, erase)), progress->out);
    fflush(progress->out);
    progress->drawnWidth = 0;
}
