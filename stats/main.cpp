// janken-stats: plays many matches between enemy strategies and players
// on janken's own engine and judges them, or replays one match.

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/console.h"
#include "console/interrupt.h"
#include "console/standard_streams.h"
#include "console/stream_info.h"
#include "console/utf8_output.h"
#include "protocol/error_relay.h"
#include "stats/options.h"
#include "stats/progress.h"
#include "stats/report.h"
#include "stats/run.h"

// Flushes and closes an output and reports a failed write, which would
// otherwise pass for a short result.
static bool finishFile(FILE *file, const char *name)
{
    const bool failed = fflush(file) != 0 || ferror(file);
    const int error = errno;
    if (failed) {
        fprintf(stderr, "janken-stats: %s could not be written: %s\n", name,
                error != 0 ? strerror(error) : "write error");
        return false;
    }
    return true;
}

static bool useColor(ColorChoice choice, bool toTerminal)
{
    if (choice != ColorAuto)
        return choice == ColorAlways;
    const char *noColor = getenv("NO_COLOR");
    return toTerminal && (noColor == nullptr || *noColor == '\0');
}

// Once, at the end: what the strategy programs' relays had to drop.
static void tellDroppedErrors()
{
    const long long dropped = ErrorRelay::droppedLines();
    if (dropped > 0)
        fprintf(stderr,
                "janken-stats: %lld line%s that strategy programs wrote to standard error %s dropped: "
                "standard error was not taking them\n",
                dropped, dropped == 1 ? "" : "s", dropped == 1 ? "was" : "were");
}

// `toTerminal`: whether standard output was a terminal when the program
// started, before a console relay took its place.
static int run(int argc, char **argv, bool toTerminal)
{
    StatsOptions options;
    std::string error;
    switch (parseOptions(argc, argv, &options, &error)) {
    case ParseHelp:
        fputs(USAGE, stdout);
        return finishFile(stdout, "the output") ? 0 : 1;
    case ParseVersion:
        printf("janken-stats %s\n", JANKEN_VERSION);
        return finishFile(stdout, "the output") ? 0 : 1;
    case ParseError:
        fprintf(stderr, "janken-stats: %s (see --help)\n", error.c_str());
        return 2;
    case ParseRun:
        break;
    }

    const OutputFormat format =
        options.formatGiven ? options.format : toTerminal ? FormatTable : FormatCsv;
    RunPlan plan;
    plan.enemies = options.enemies;
    plan.players = options.players;
    plan.seed = options.seedGiven ? options.seed : clockSeconds();
    plan.matches = options.matches;
    plan.rounds = options.rounds;
    plan.games = options.games;
    plan.jobs = options.jobs > 0 ? options.jobs : defaultJobs();
    plan.limits = options.limits;
    // Whatever ends this process, its strategy programs end with it.
    if (planHasPrograms(plan))
        watchInterrupts();

    if (options.replay) {
        std::vector<std::string> forfeits;
        const std::vector<std::vector<RoundResult>> pairings = replayMatch(plan, options.replaySecond, &forfeits);
        printReplay(stdout, format, plan, options.replaySecond, pairings, forfeits);
        bool anyForfeit = false;
        for (const std::string &forfeit : forfeits)
            anyForfeit = anyForfeit || !forfeit.empty();
        const bool written = finishFile(stdout, "the output");
        ErrorRelay::finishAll();
        tellDroppedErrors();
        if (!written)
            return 1;
        return anyForfeit ? 3 : 0;
    }

    // The picture's file is opened first, so that a bad name fails at once.
    FILE *svg = nullptr;
    if (!options.svgPath.empty()) {
        svg = fopen(options.svgPath.c_str(), "w");
        if (svg == nullptr) {
            fprintf(stderr, "janken-stats: --svg: cannot write '%s': %s\n", options.svgPath.c_str(),
                    strerror(errno));
            return 2;
        }
    }

    Progress progress;
    startProgress(&progress, stderr);
    MatchRows rows;
    MatchListener onMatch;
    if (options.perMatch) {
        startMatchRows(&rows, stdout, format);
        onMatch = [&](const PairingTally &tally, int64_t match, uint32_t second, const RoundResult *rounds,
                      const char *forfeit) { printMatchRow(&rows, plan, tally, match, second, rounds, forfeit); };
    }
    std::vector<std::string> notices;
    const std::vector<PairingTally> tallies = playRun(
        plan, onMatch, [&](int64_t done, int64_t total) { updateProgress(&progress, done, total); }, &notices);
    endProgress(&progress);
    ErrorRelay::finishAll();
    // A program given up gets one line for all its pairings.
    std::vector<bool> givenUp[2];
    for (int side = 0; side < 2; ++side) {
        const std::vector<Contender> &contenders = side == 0 ? plan.enemies : plan.players;
        for (const Contender &contender : contenders) {
            const std::string why = contender.program ? contender.program->givenUp() : std::string();
            givenUp[side].push_back(!why.empty());
            if (!why.empty())
                fprintf(stderr, "janken-stats: %s did not start in %d tries and was given up for the run: %s\n",
                        contender.label().c_str(), MAX_FAILED_STARTS, why.c_str());
        }
    }
    // A pairing stopped, or one of which no match was played, fails the run.
    bool stopped = false;
    for (const PairingTally &tally : tallies) {
        if (givenUp[0][static_cast<size_t>(tally.enemy)] || givenUp[1][static_cast<size_t>(tally.player)]) {
            stopped = true;
            continue;
        }
        if (!tally.stopped && tally.matches == 0) {
            stopped = true;
            fprintf(stderr, "janken-stats: %s against %s: no match was played, every one forfeited; the last: %s\n",
                    plan.enemies[static_cast<size_t>(tally.enemy)].label().c_str(),
                    plan.players[static_cast<size_t>(tally.player)].label().c_str(), tally.lastForfeit.c_str());
        }
        if (!tally.stopped)
            continue;
        stopped = true;
        fprintf(stderr, "janken-stats: %s against %s stopped after %d forfeits in a row; the last: %s\n",
                plan.enemies[static_cast<size_t>(tally.enemy)].label().c_str(),
                plan.players[static_cast<size_t>(tally.player)].label().c_str(), MAX_FORFEITS_IN_A_ROW,
                tally.lastForfeit.c_str());
    }
    for (const std::string &notice : notices)
        fprintf(stderr, "janken-stats: %s\n", notice.c_str());

    if (options.perMatch)
        endMatchRows(&rows);
    else
        printFigures(stdout, format, useColor(options.color, toTerminal), plan, tallies);
    bool written = finishFile(stdout, "the output");
    if (svg != nullptr) {
        writeHeatMap(svg, plan, tallies);
        written = finishFile(svg, options.svgPath.c_str()) && written;
        if (fclose(svg) != 0 && written) {
            fprintf(stderr, "janken-stats: %s could not be written: %s\n", options.svgPath.c_str(), strerror(errno));
            written = false;
        }
    }
    tellDroppedErrors();
    if (!written)
        return 1;
    return stopped ? 3 : 0;
}

int main(int argc, char **argv)
{
    holdClosedStandardStreams();
    const bool toTerminal = streamIsTerminal(stdout);
    startUtf8Output();
    const int status = run(argc, argv, toTerminal);
    finishUtf8Output();
    return status;
}
