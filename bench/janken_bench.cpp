// The cost of one decisive game for each enemy type, beside a floor: a bare
// loop that draws three generator values a game, about what a game of the
// random enemy draws (1.5 attempts of two values each).

#include <benchmark/benchmark.h>

#include "console/console.h"
#include "enemy/shuffled.h"
#include "match/driver.h"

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

static void generatorFloor(benchmark::State &state)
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
BENCHMARK(generatorFloor);

BENCHMARK_MAIN();
