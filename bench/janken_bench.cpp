// The cost of one decisive game for each enemy type, beside floors: bare
// loops that draw three generator values a game, about what a game of the
// random enemy draws (1.5 attempts of two values each).

#include <benchmark/benchmark.h>

#include "console/console.h"
#include "enemy/shuffled.h"
#include "match/driver.h"
#include "match/field_match.h"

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
// above), and strategies that read the whole match.
static void fieldGames(benchmark::State &state)
{
    const Strategy enemy = {static_cast<int32_t>(state.range(0)), nullptr, 0};
    const Strategy player = {static_cast<int32_t>(state.range(1)), nullptr, 0};
    RoundResult rounds[ROUND_COUNT];
    uint32_t second = 1767225600u;
    int64_t games = 0;
    for (auto _ : state) {
        playFieldMatch(second++, &enemy, &player, ROUND_COUNT, GAMES_PER_ROUND, rounds);
        benchmark::DoNotOptimize(rounds[ROUND_COUNT - 1].enemyWins);
        games += ROUND_COUNT * GAMES_PER_ROUND;
    }
    state.counters["per_game"] =
        benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(fieldGames)
    ->ArgNames({"enemy", "player"})
    ->Args({EnemyRandom, StrategyRandom})
    ->Args({EnemyBalanced, StrategyRandom})
    ->Args({StrategyMarkov, StrategyRotate})
    ->Args({StrategyBeatFrequent, StrategyBiased})
    ->Args({StrategyWinStayLoseShift, StrategySwitch});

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

BENCHMARK_MAIN();
