// janken-stats: plays many matches between enemy strategies and players
// on janken's own engine and judges them, or replays one match.

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>

#include "console/console.h"
#include "console/error_output.h"
#include "console/interrupt.h"
#include "console/process_room.h"
#include "console/random_key.h"
#include "console/sandbox.h"
#include "console/standard_streams.h"
#include "console/stream_info.h"
#include "console/utf8_output.h"
#include "protocol/error_relay.h"
#include "stats/comparison.h"
#include "stats/comparison_report.h"
#include "stats/options.h"
#include "stats/population.h"
#include "stats/progress.h"
#include "stats/ranking.h"
#include "stats/ratings.h"
#include "stats/report.h"
#include "stats/run.h"
#include "stats/shard.h"
#include "stats/text_cells.h"
#include "stats/worker_room.h"

// A line of the bench's own for standard error, which never holds up its
// exit: when standard error has not taken one within a few seconds (a pipe
// that nobody reads, full of what the programs wrote), it and every later
// one are dropped, as the programs' own lines are.
static void tell(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

static void tell(const char *format, ...)
{
    static const int PATIENCE_MS = 5000;
    static bool stalled = false;
    char line[4096];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length < 0 || stalled)
        return;
    const size_t size = static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length) : sizeof line - 1;
    stalled = !writeErrorsWithin(line, size, PATIENCE_MS);
}

// Flushes and closes an output and reports a failed write, which would
// otherwise pass for a short result.
static bool finishFile(FILE *file, const char *name)
{
    const bool failed = fflush(file) != 0 || ferror(file);
    const int error = errno;
    if (failed) {
        tell("janken-stats: %s could not be written: %s\n", name,
                error != 0 ? strerror(error) : "write error");
        return false;
    }
    return true;
}

// Opens the heat map's file, or says why it cannot.
static FILE *openSvg(const std::string &path)
{
    FILE *svg = fopen(path.c_str(), "w");
    if (svg == nullptr)
        fprintf(stderr, "janken-stats: --svg: cannot write '%s': %s\n", path.c_str(), strerror(errno));
    return svg;
}

static bool canWrite(const std::string &path)
{
    FILE *svg = openSvg(path);
    return svg != nullptr && fclose(svg) == 0;
}

static bool useColor(ColorChoice choice, bool toTerminal)
{
    if (choice != ColorAuto)
        return choice == ColorAlways;
    // A terminal that calls itself dumb shows escape sequences as text.
    const char *noColor = getenv("NO_COLOR");
    const char *term = getenv("TERM");
    return toTerminal && (noColor == nullptr || *noColor == '\0') && (term == nullptr || strcmp(term, "dumb") != 0);
}

// A run that the system's limits stopped short.
static void tellNoRoom(const std::string &failure)
{
    tell("janken-stats: the run stopped, the system's limits leaving it no room (ulimit -n, ulimit -u): "
         "%s; give it fewer --jobs\n",
         failure.c_str());
}

// Once, at the end: what the strategy programs' relays had to drop.
static void tellDroppedErrors()
{
    const long long dropped = ErrorRelay::droppedLines();
    if (dropped > 0)
        tell("janken-stats: %lld line%s that strategy programs wrote to standard error %s dropped: "
                "standard error was not taking them\n",
                dropped, dropped == 1 ? "" : "s", dropped == 1 ? "was" : "were");
}

// Says which programs were given up and which pairings their forfeits
// stopped or left unplayed; whether any such pairing fails the run.
static bool reportStops(const RunPlan &plan, const std::vector<PairingTally> &tallies)
{
    const SideNames enemyNames = sideNames(plan.enemies);
    const SideNames playerNames = sideNames(plan.players);
    // A program given up gets one line for all its pairings.
    std::vector<bool> givenUp[2];
    for (int side = 0; side < 2; ++side) {
        const std::vector<Contender> &contenders = side == 0 ? plan.enemies : plan.players;
        const SideNames &names = side == 0 ? enemyNames : playerNames;
        for (size_t i = 0; i < contenders.size(); ++i) {
            const std::string why = contenders[i].program ? contenders[i].program->givenUp() : std::string();
            givenUp[side].push_back(!why.empty());
            if (!why.empty())
                tell("janken-stats: %s did not start in %d tries and was given up for the run: %s\n",
                        names.labels[i].c_str(), MAX_FAILED_STARTS, why.c_str());
        }
    }
    const bool anyToPlay = endMatchOf(plan) > firstMatchOf(plan);
    bool stopped = false;
    for (const PairingTally &tally : tallies) {
        if (givenUp[0][static_cast<size_t>(tally.enemy)] || givenUp[1][static_cast<size_t>(tally.player)]) {
            stopped = true;
            continue;
        }
        if (!tally.stopped && tally.matches == 0 && tally.forfeits > 0 && anyToPlay) {
            stopped = true;
            tell("janken-stats: %s against %s: no match was played, every one forfeited; the last: %s\n",
                    enemyNames.labels[static_cast<size_t>(tally.enemy)].c_str(),
                    playerNames.labels[static_cast<size_t>(tally.player)].c_str(), tally.lastForfeit.c_str());
        }
        if (!tally.stopped)
            continue;
        stopped = true;
        tell("janken-stats: %s against %s stopped after %d forfeits in a row; the last: %s\n",
                enemyNames.labels[static_cast<size_t>(tally.enemy)].c_str(),
                playerNames.labels[static_cast<size_t>(tally.player)].c_str(), MAX_FORFEITS_IN_A_ROW,
                tally.lastForfeit.c_str());
    }
    return stopped;
}

// Once, after the run: the pairings whose games locked in draws until the
// draw cap ended them, the costliest first, and what to do about it.
static void tellLockedPairings(const RunPlan &plan, const std::vector<PairingTally> &tallies)
{
    if (plan.form.kind != FormDecisive)
        return;
    std::vector<const PairingTally *> locked;
    for (const PairingTally &tally : tallies) {
        if (tally.undecidedGames > 0)
            locked.push_back(&tally);
    }
    if (locked.empty())
        return;
    std::stable_sort(locked.begin(), locked.end(), [](const PairingTally *a, const PairingTally *b) {
        return a->attempts > b->attempts;
    });
    const SideNames enemies = sideNames(plan.enemies);
    const SideNames players = sideNames(plan.players);
    const size_t shown = std::min<size_t>(locked.size(), 3);
    std::string which;
    for (size_t i = 0; i < shown; ++i) {
        const PairingTally &tally = *locked[i];
        char games[160];
        snprintf(games, sizeof games, "%s against %s (%lld undecided games, %.0f attempts a game)",
                 enemies.labels[static_cast<size_t>(tally.enemy)].c_str(),
                 players.labels[static_cast<size_t>(tally.player)].c_str(),
                 static_cast<long long>(tally.undecidedGames),
                 static_cast<double>(tally.attempts) / static_cast<double>(tally.games + tally.undecidedGames));
        which += (i == 0 ? "" : i + 1 == shown ? " and " : ", ") + std::string(games);
    }
    const size_t more = locked.size() - shown;
    // A cap already lowered is no news to the person who lowered it.
    const std::string sooner = plan.form.drawCap == MAX_ATTEMPTS_PER_GAME
                                   ? std::string("--draw-cap N ends such games sooner")
                                   : "a --draw-cap below " + std::to_string(plan.form.drawCap) + " ends them sooner";
    tell("janken-stats: %s locked in draws, games ending undecided after %d drawn attempts: %s%s; "
         "%s, and --form throws:1000 plays a fixed number of throws, which cannot lock\n",
         counted(static_cast<int64_t>(locked.size()), "pairing", "pairings").c_str(), plan.form.drawCap,
         which.c_str(), more > 0 ? (" and " + std::to_string(more) + " more").c_str() : "", sooner.c_str());
}

// The figures on standard output and the heat map, if asked for; 0, or 1
// when an output could not be written or the heat map's file opened.
static int printOutputs(const StatsOptions &options, OutputFormat format, bool toTerminal, int width,
                        const RunPlan &plan, const std::vector<PairingTally> &tallies)
{
    FILE *svg = nullptr;
    if (!options.svgPath.empty() && (svg = openSvg(options.svgPath)) == nullptr)
        return 1;
    // A program's name comes with its handshake: only now is it known
    // whether the anchor names one.
    std::string anchor = options.anchor;
    if (!anchor.empty() && strategyNamed(plan, ratedStrategies(plan), anchor) < 0) {
        tell("janken-stats: --anchor: no strategy of the run is named '%s': the ratings' mean is 0\n",
             anchor.c_str());
        anchor.clear();
    }
    if (options.perStrategy) {
        Population population;
        Ratings ratings;
        std::string why;
        if (!populationPlayers(plan).empty() && !populationOf(plan, tallies, &population, &why))
            tell("janken-stats: --per-strategy: no figures of the population: %s\n", why.c_str());
        if (!ratingsOf(plan, tallies, anchor, &ratings, &why))
            tell("janken-stats: --per-strategy: no ratings: %s\n", why.c_str());
    }
    printFigures(stdout, format, useColor(options.color, toTerminal), options.adjust, width, plan, tallies,
                 options.perStrategy, anchor);
    bool written = finishFile(stdout, "the output");
    if (svg != nullptr) {
        writeHeatMap(svg, options.adjust, plan, tallies);
        written = finishFile(svg, options.svgPath.c_str()) && written;
        if (fclose(svg) != 0 && written) {
            tell("janken-stats: %s could not be written: %s\n", options.svgPath.c_str(), strerror(errno));
            written = false;
        }
    }
    return written ? 0 : 1;
}

// For a run with strategy programs: whatever ends this process, its
// programs end with it; the run's key; the sandbox; and as many workers as
// the system leaves room for with their programs (the output is the same
// for any number), rather than programs failing to start for want of the
// bench's own resources. 0, or the status to exit with.
static int prepareProgramRun(const StatsOptions &options, RunPlan *plan)
{
    if (!planHasPrograms(*plan))
        return 0;
    watchInterrupts();
    if (options.keyGiven) {
        plan->key = options.key;
    } else if (!randomKey(&plan->key)) {
        fprintf(stderr, "janken-stats: no random key to be had for the programs' matches: give one with --key\n");
        return 1;
    }
    std::string unsandboxed;
    if (plan->limits.sandboxed && !prepareSandbox(plan->limits.sandbox, &unsandboxed)) {
        fprintf(stderr, "janken-stats: --sandbox: %s\n", unsandboxed.c_str());
        return 2;
    }
    std::string why;
    const int32_t wanted = options.replay ? 1 : plan->jobs;
    const int32_t fit = workersThatFit(*plan, wanted, processRoom(), &why);
    if (fit == 0) {
        fprintf(stderr, "janken-stats: no room to run the programs: %s\n", why.c_str());
        return 1;
    }
    if (fit < wanted) {
        fprintf(stderr, "janken-stats: %d workers instead of %d: %s\n", fit, wanted, why.c_str());
        plan->jobs = fit;
    }
    return 0;
}

// The run the options ask for, before its resamples, shards and key.
static RunPlan runPlanOf(const StatsOptions &options)
{
    RunPlan plan;
    plan.enemies = options.enemies;
    plan.players = options.players;
    plan.seed = options.seedGiven ? options.seed : clockSeconds();
    plan.matches = options.matches;
    plan.form = options.form;
    plan.roundRobin = options.roundRobin;
    plan.jobs = options.jobs > 0 ? options.jobs : defaultJobs();
    plan.limits = options.limits;
    return plan;
}

// After a run's matches: the programs' relays finished, what stopped the
// run or its pairings, the notices, the output that `print` writes (0, or 1
// when it could not), and what the relays dropped. The status to exit with:
// 1 when the run stopped short or the output failed, 3 when a pairing
// stopped, else 0. A shard is a part of the run: its merge tells of locked
// and stopped pairings, and a batch system waiting for every shard to
// succeed still merges.
static int finishRun(const RunPlan &plan, const std::vector<PairingTally> &tallies, const std::string &failure,
                     const std::vector<std::string> &notices, bool shard, const std::function<int()> &print)
{
    ErrorRelay::finishAll();
    if (!failure.empty()) {
        tellNoRoom(failure);
        return 1;
    }
    const bool stopped = reportStops(plan, tallies);
    if (!shard)
        tellLockedPairings(plan, tallies);
    for (const std::string &notice : notices)
        tell("janken-stats: %s\n", notice.c_str());
    const int status = print();
    tellDroppedErrors();
    if (status != 0)
        return status;
    return stopped && !shard ? 3 : 0;
}

// A comparison of two strategies, with its sequential test or without: the
// pairs as they come on a terminal's standard error, then the figures.
static int runComparison(const StatsOptions &options, OutputFormat format, int width)
{
    ComparisonPlan plan;
    plan.run = runPlanOf(options);
    plan.eachOther = options.eachOther;
    plan.sequential = options.sequential;
    plan.sprt = {options.elo0, options.elo1, options.alpha, options.beta, 0};
    plan.pathEvery = options.pathEvery;
    planComparison(&plan);
    const int ready = prepareProgramRun(options, &plan.run);
    if (ready != 0)
        return ready;

    Progress progress;
    startProgress(&progress, stderr);
    ComparisonListener onPairs;
    ProgressListener onProgress;
    // A sequential test has no known length: its line tells how it stands.
    if (plan.sequential)
        onPairs = [&](const ComparisonResult &result) { updateStatusLine(&progress, comparisonStatus(plan, result)); };
    else
        onProgress = [&](int64_t done, int64_t total) { updateProgress(&progress, done, total); };
    const ComparisonResult result = playComparison(plan, onPairs, onProgress);
    endProgress(&progress);
    return finishRun(plan.run, result.tallies, result.failure, result.notices, false, [&]() {
        printComparison(stdout, format, width, plan, result);
        return finishFile(stdout, "the output") ? 0 : 1;
    });
}

// `toTerminal` and `width`: whether standard output was a terminal when
// the program started, before a console relay took its place, and its width.
static int run(int argc, char **argv, bool toTerminal, int width)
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
    for (const std::string &warning : options.warnings)
        fprintf(stderr, "janken-stats: warning: %s\n", warning.c_str());

    const OutputFormat format =
        options.formatGiven ? options.format : toTerminal ? FormatTable : FormatCsv;
    if (options.compare)
        return runComparison(options, format, width);
    if (options.merge) {
        RunPlan plan;
        std::vector<PairingTally> tallies;
        if (!mergeShards(options.mergePaths, &plan, &tallies, &error)) {
            fprintf(stderr, "janken-stats: --merge: %s\n", error.c_str());
            return 2;
        }
        if (options.perStrategy && ratedStrategies(plan).size() < 2) {
            fprintf(stderr, "janken-stats: --per-strategy: the shards' run has one strategy, none to rate it against\n");
            return 2;
        }
        if (!options.anchor.empty() && strategyNamed(plan, ratedStrategies(plan), options.anchor) < 0) {
            fprintf(stderr, "janken-stats: --anchor: '%s' is no strategy of the shards' run\n", options.anchor.c_str());
            return 2;
        }
        const bool stopped = reportStops(plan, tallies);
        tellLockedPairings(plan, tallies);
        const int status = printOutputs(options, format, toTerminal, width, plan, tallies);
        return status != 0 ? status : stopped ? 3 : 0;
    }
    RunPlan plan = runPlanOf(options);
    // The intervals of the ranking, the population's figures and the
    // ratings: only a cross-table shows them (and the heat map beside its
    // rows; a shard keeps them for its merge), and its rows a strategy.
    if (plan.players.size() > 1 && !options.perMatch && !options.replay &&
        (format == FormatTable || !options.svgPath.empty() || options.shard != 0 || options.perStrategy))
        plan.resamples = RANKING_RESAMPLES;
    if (options.perStrategy && ratedStrategies(plan).size() < 2) {
        fprintf(stderr, "janken-stats: --per-strategy: the run has one strategy, none to rate it against "
                        "(an enemy and a player of the same name are one)\n");
        return 2;
    }
    if (!options.anchor.empty() && !planHasPrograms(plan) &&
        strategyNamed(plan, ratedStrategies(plan), options.anchor) < 0) {
        fprintf(stderr, "janken-stats: --anchor: '%s' is no strategy of the run (see --help)\n", options.anchor.c_str());
        return 2;
    }
    const int ready = prepareProgramRun(options, &plan);
    if (ready != 0)
        return ready;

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

    // The picture's file must be writable before the run is played.
    if (!options.svgPath.empty() && !canWrite(options.svgPath))
        return 1;
    if (options.shard != 0) {
        plan.shard = options.shard;
        plan.shards = options.shards;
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
    std::string failure;
    const std::vector<PairingTally> tallies = playRun(
        plan, onMatch, [&](int64_t done, int64_t total) { updateProgress(&progress, done, total); }, &notices,
        &failure);
    endProgress(&progress);
    return finishRun(plan, tallies, failure, notices, options.shard != 0, [&]() {
        if (options.perMatch) {
            endMatchRows(&rows);
            return finishFile(stdout, "the output") ? 0 : 1;
        }
        if (options.shard != 0) {
            writeShard(stdout, plan, tallies);
            return finishFile(stdout, "the output") ? 0 : 1;
        }
        return printOutputs(options, format, toTerminal, width, plan, tallies);
    });
}

// The width the tables are laid out for: the terminal's; where the output
// is no terminal (a pipe into a pager, a file), COLUMNS as a person asks for
// it; else 80.
static int tableWidth(bool toTerminal)
{
    const int columns = toTerminal ? terminalColumns(stdout) : 0;
    if (columns > 0)
        return columns;
    const char *asked = getenv("COLUMNS");
    if (!toTerminal && asked != nullptr) {
        char *end = nullptr;
        const long value = strtol(asked, &end, 10);
        // Wider than any screen, it is taken as a mistake.
        if (end != asked && *end == '\0' && value > 0 && value <= 10000)
            return static_cast<int>(value);
    }
    return 80;
}

int main(int argc, char **argv)
{
    holdClosedStandardStreams();
    const bool toTerminal = streamIsTerminal(stdout);
    const int width = tableWidth(toTerminal);
    startUtf8Output();
    const int status = run(argc, argv, toTerminal, width);
    finishUtf8Output();
    return status;
}
