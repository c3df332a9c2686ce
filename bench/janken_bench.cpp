// The cost of one decisive game for each enemy type, beside floors: bare
// loops that draw three generator values a game, about what a game of the
// random enemy draws (1.5 attempts of two values each). Then whole runs,
// and a strategy program's attempts over pipes.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/child_process.h"
#include "console/console.h"
#include "console/sandbox.h"
#include "enemy/shuffled.h"
#include "field/contender.h"
#include "field/seat.h"
#include "figures/bootstrap.h"
#include "match/driver.h"
#include "match/field_match.h"
#include "stats/run.h"

static void decisiveGames(benchmark::State &state)
{
    seedGenerator(1767225600u);
    resetHandDeck();
    MatchRecord match;
    match.gamesPerRound = GAMES_PER_ROUND;
    match.enemyType = static_cast<int32_t>(state.range(0));
    clearTallies(&match);
    int64_t games = 0;
    for (auto _ : state) {
        playRound(&match);
        benchmark::DoNotOptimize(match.enemyWins);
        clearTallies(&match);
        games += GAMES_PER_ROUND;
    }
    state.counters["per_game"] =
        benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(decisiveGames)->ArgName("type")->DenseRange(1, 5);

// A few cells of the field, through the field's copy of the referee: an
// enemy type against the random player (to compare with janken's own copy
// above), strategies that read the whole match, and the three that learn as
// they play, whose cost is counted by the attempt too.
static void fieldGames(benchmark::State &state)
{
    const Strategy enemy = {static_cast<int32_t>(state.range(0)), nullptr, 0, nullptr};
    const Strategy player = {static_cast<int32_t>(state.range(1)), nullptr, 0, nullptr};
    const MatchForm form = decisiveForm(ROUND_COUNT, GAMES_PER_ROUND, MAX_ATTEMPTS_PER_GAME);
    RoundResult rounds[ROUND_COUNT];
    uint32_t second = 1767225600u;
    int64_t games = 0;
    int64_t attempts = 0;
    for (auto _ : state) {
        playFieldMatch(second++, &enemy, &player, &form, rounds);
        benchmark::DoNotOptimize(rounds[ROUND_COUNT - 1].enemyWins);
        games += ROUND_COUNT * GAMES_PER_ROUND;
        for (const RoundResult &round : rounds)
            attempts += round.attempts;
    }
    state.counters["per_game"] =
        benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_attempt"] =
        benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(fieldGames)
    ->ArgNames({"enemy", "player"})
    ->Args({EnemyRandom, StrategyRandom})
    ->Args({EnemyBalanced, StrategyRandom})
    ->Args({StrategyMarkov, StrategyRotate})
    ->Args({StrategyBeatFrequent, StrategyBiased})
    ->Args({StrategyWinStayLoseShift, StrategySwitch})
    ->Args({StrategyMeta, StrategyRandom})
    ->Args({StrategyEnsemble, StrategyRandom})
    ->Args({StrategyIocaine, StrategyRandom})
    ->Args({StrategyMeta, StrategyMarkov})
    ->Args({StrategyEnsemble, StrategyMarkov})
    ->Args({StrategyIocaine, StrategyMarkov})
    ->Args({StrategyMeta, StrategyEnsemble});

// The same cells in janken's form (0) and as fixed throws (1), by the
// attempt: a throw must cost no more than an attempt of a decisive match.
// 450 throws, about the attempts of a decisive match against the random
// player, so that a strategy whose thinking grows with the match's history
// is timed over the same history in both.
static void formAttempts(benchmark::State &state)
{
    const Strategy enemy = {static_cast<int32_t>(state.range(0)), nullptr, 0, nullptr};
    const Strategy player = {static_cast<int32_t>(state.range(1)), nullptr, 0, nullptr};
    const MatchForm form =
        state.range(2) == 0 ? decisiveForm(ROUND_COUNT, GAMES_PER_ROUND, MAX_ATTEMPTS_PER_GAME) : throwsForm(450);
    RoundResult rounds[ROUND_COUNT];
    uint32_t second = 1767225600u;
    int64_t attempts = 0;
    for (auto _ : state) {
        playFieldMatch(second++, &enemy, &player, &form, rounds);
        benchmark::DoNotOptimize(rounds[0].enemyWins);
        for (int32_t round = 0; round < form.rounds; ++round)
            attempts += rounds[round].attempts;
    }
    state.counters["per_attempt"] =
        benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(formAttempts)
    ->ArgNames({"enemy", "player", "throws"})
    ->ArgsProduct({{EnemyRandom}, {StrategyRandom}, {0, 1}})
    ->ArgsProduct({{EnemyBalanced}, {StrategyRandom}, {0, 1}})
    ->ArgsProduct({{StrategyMarkov}, {StrategyRotate}, {0, 1}})
    ->ArgsProduct({{StrategyBeatFrequent}, {StrategyBiased}, {0, 1}})
    ->ArgsProduct({{StrategyMeta}, {StrategyRandom}, {0, 1}});

// The honest floor: the generator's own dependency chain as the compiler
// can best run it. The same multiply-add as console/generator.cpp, written
// out here so that it is inlined, seeded as the program seeds it (one value
// drawn and discarded), three values a game with their residues modulo 3
// kept, each value depending on the one before.
static void generatorChainFloor(benchmark::State &state)
{
    uint32_t generator = 1767225600u * 22695477u + 1u;
    int64_t games = 0;
    uint32_t hands = 0;
    for (auto _ : state) {
        for (int32_t game = 0; game < GAMES_PER_ROUND; ++game) {
            for (int value = 0; value < 3; ++value) {
                generator = generator * 22695477u + 1u;
                hands += ((generator >> 16) & 0x7FFFu) % 3u;
            }
        }
        benchmark::DoNotOptimize(hands);
        games += GAMES_PER_ROUND;
    }
    state.counters["per_game"] =
        benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(generatorChainFloor);

// The generator called through the link-time seam, out of line, as the
// engine calls it when nothing is inlined across files.
static void outOfLineGeneratorFloor(benchmark::State &state)
{
    seedGenerator(1767225600u);
    int64_t games = 0;
    int32_t hands = 0;
    for (auto _ : state) {
        for (int32_t game = 0; game < GAMES_PER_ROUND; ++game) {
            hands += nextRandomValue() % 3;
            hands += nextRandomValue() % 3;
            hands += nextRandomValue() % 3;
        }
        benchmark::DoNotOptimize(hands);
        games += GAMES_PER_ROUND;
    }
    state.counters["per_game"] =
        benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(outOfLineGeneratorFloor);

// janken-stats' runs on worker threads. The plan's enemies and players are
// lists as --enemy and --player take them.
static RunPlan runPlan(const char *enemies, const char *players, int64_t matches, int32_t jobs)
{
    RunPlan plan;
    std::string error;
    addContenders(enemies, EnemySide, &plan.enemies, &error);
    addContenders(players, PlayerSide, &plan.players, &error);
    plan.seed = 1767225600u;
    plan.matches = matches;
    plan.form.rounds = ROUND_COUNT;
    plan.form.gamesPerRound = GAMES_PER_ROUND;
    plan.jobs = jobs;
    return plan;
}

static void timeRun(benchmark::State &state, const RunPlan &plan)
{
    int64_t games = 0;
    for (auto _ : state) {
        const std::vector<PairingTally> tallies = playRun(plan, nullptr, nullptr);
        for (const PairingTally &tally : tallies)
            games += tally.games + tally.undecidedGames;
    }
    state.counters["games_per_second"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
}

// Throughput for a number of workers: the five enemy types against the
// random player. Eight workers should give about eight times one's.
static void runThroughput(benchmark::State &state)
{
    timeRun(state, runPlan("1,2,3,4,5", "random", 10000, static_cast<int32_t>(state.range(0))));
}
BENCHMARK(runThroughput)->ArgName("jobs")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// The two runs a user starts first, as janken-stats plays them by default:
// the judge table of the five types, and the field's whole cross-table.
static void defaultJudgeRun(benchmark::State &state)
{
    timeRun(state, runPlan("1,2,3,4,5", "random", DEFAULT_MATCHES, defaultJobs()));
}
BENCHMARK(defaultJudgeRun)->UseRealTime()->Unit(benchmark::kMillisecond);

// The cross-table with the ranking's resamples, as a table shows it, and
// without them, as CSV has it; on every core and on one.
static void defaultCrossTable(benchmark::State &state)
{
    RunPlan plan = runPlan("all", "all", DEFAULT_CROSS_TABLE_MATCHES,
                           state.range(0) == 0 ? defaultJobs() : static_cast<int32_t>(state.range(0)));
    plan.resamples = static_cast<int32_t>(state.range(1));
    timeRun(state, plan);
}
BENCHMARK(defaultCrossTable)
    ->ArgNames({"jobs", "resamples"})
    ->Args({0, 0})
    ->Args({0, RANKING_RESAMPLES})
    ->Args({1, 0})
    ->Args({1, RANKING_RESAMPLES})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The ranking's price a match of a pairing: its Poisson weight in each of
// the resamples, drawn and added (0), or added only, drawn once for all
// pairings as a run of several does (1). `weights` is their rate.
static void resampleWeights(benchmark::State &state)
{
    ResampleSums sums;
    startResampleSums(&sums, bootstrapSeed(1767225600u), RANKING_RESAMPLES);
    std::vector<uint8_t> drawn(RANKING_RESAMPLES);
    poissonWeights(sums.seed, 0, RANKING_RESAMPLES, drawn.data());
    int64_t match = 0;
    for (auto _ : state) {
        if (state.range(0) == 0)
            addToResamples(&sums, match, 2 * 150 + 3, 600);
        else
            addWeightedToResamples(&sums, drawn.data(), 2 * 150 + 3, 600);
        ++match;
    }
    benchmark::DoNotOptimize(sums.scores.data());
    state.counters["weights"] =
        benchmark::Counter(static_cast<double>(match) * RANKING_RESAMPLES, benchmark::Counter::kIsRate);
}
BENCHMARK(resampleWeights)->ArgName("drawn_once")->Arg(0)->Arg(1);

// Holds the calling thread, and the processes it starts meanwhile, to the
// core it runs on, so that a round trip between two processes is a switch
// on one core, as steady as it gets, rather than wake-ups across cores that
// the rest of the machine's load decides.
class OneCore {
public:
    OneCore()
    {
#ifdef __linux__
        cpu_set_t one;
        CPU_ZERO(&one);
        const int core = sched_getcpu();
        held_ = core >= 0 && sched_getaffinity(0, sizeof saved_, &saved_) == 0;
        if (held_) {
            CPU_SET(core, &one);
            held_ = sched_setaffinity(0, sizeof one, &one) == 0;
        }
#endif
    }
    ~OneCore()
    {
#ifdef __linux__
        if (held_)
            sched_setaffinity(0, sizeof saved_, &saved_);
#endif
    }
    OneCore(const OneCore &) = delete;
    OneCore &operator=(const OneCore &) = delete;

private:
#ifdef __linux__
    cpu_set_t saved_;
#endif
    bool held_ = false;
};

// A strategy program over pipes: the C++ example as the player against the
// random enemy, one attempt a round trip of a few lines, as a worker of
// janken-stats plays it (SIGPIPE held on its thread, the match's end looked
// at), the bench and the program on one core. `attempts` is the rate of
// attempts a second, real time: the program's share counts.
static void programAttempts(benchmark::State &state)
{
    const OneCore pinned;
    holdPipeSignalOnThisThread();
    std::vector<Contender> players;
    std::string error;
    addContenders("command:" JANKEN_PATTERN_EXAMPLE, PlayerSide, &players, &error);
    ProgramLimits limits;
    limits.sandboxed = state.range(0) != 0;
    if (limits.sandboxed && !prepareSandbox(limits.sandbox, &error)) {
        state.SkipWithError(("no sandbox: " + error).c_str());
        return;
    }
    Seat seat(&players[0], limits);
    const Strategy enemy = {EnemyRandom, nullptr, 0, nullptr};
    const Strategy player = seat.strategy();
    const MatchForm form = decisiveForm(ROUND_COUNT, GAMES_PER_ROUND, MAX_ATTEMPTS_PER_GAME);
    RoundResult rounds[ROUND_COUNT];
    uint32_t second = 1767225600u;
    int64_t attempts = 0;
    for (auto _ : state) {
        if (playFieldMatch(second++, &enemy, &player, &form, rounds) != 0 || !seat.endMatch()) {
            state.SkipWithError(("the example failed: " + seat.failure()).c_str());
            break;
        }
        for (const RoundResult &round : rounds)
            attempts += round.attempts;
    }
    state.counters["attempts"] = benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kIsRate);
}
// Outside a sandbox and in one (--sandbox): the same pipes, so the same cost.
BENCHMARK(programAttempts)->ArgName("sandboxed")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor of the above: two processes on one core and nothing else, one
// writing an attempt's lines (a result and a go) into a pipe and reading a
// hand back from another, the other answering each read with a write.
static void pipePingPong(benchmark::State &state)
{
    const OneCore pinned;
    int request[2], answer[2];
    if (pipe(request) != 0 || pipe(answer) != 0) {
        state.SkipWithError("no pipes");
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(request[1]);
        close(answer[0]);
        char line[64];
        while (read(request[0], line, sizeof line) > 0) {
            if (write(answer[1], "R\n", 2) != 2)
                break;
        }
        _exit(0);
    }
    close(request[0]);
    close(answer[1]);
    static const char REQUEST[] = "result R S\ngo\n";
    int64_t trips = 0;
    char line[64];
    for (auto _ : state) {
        if (child < 0 || write(request[1], REQUEST, sizeof REQUEST - 1) != sizeof REQUEST - 1 ||
            read(answer[0], line, sizeof line) <= 0) {
            state.SkipWithError("the other process did not answer");
            break;
        }
        trips += 1;
    }
    close(request[1]);
    close(answer[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    state.counters["round_trips"] = benchmark::Counter(static_cast<double>(trips), benchmark::Counter::kIsRate);
}
BENCHMARK(pipePingPong)->UseRealTime();

BENCHMARK_MAIN();
