#include "stats/run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "stats/match_seconds.h"

// The work is cut into blocks of consecutive matches of one pairing, which
// the workers take in turn: some sixteen blocks a worker for each pairing,
// so that a pairing locked in draws (hundreds of thousands of attempts a
// match) spreads over every worker, and no fewer than 16 matches a block,
// so that taking a block costs little beside playing it. Any cut gives
// the same output.
static const int64_t BLOCKS_PER_WORKER = 16;
static const int64_t MIN_MATCHES_PER_BLOCK = 16;
// How far ahead of the block being gathered the workers may run, so that
// the matches kept for the listener stay bounded.
static const size_t BLOCKS_AHEAD_PER_WORKER = 32;

namespace {

struct Block {
    size_t pairing;
    int64_t firstMatch;
    int64_t matchCount;
};

// Each on cache lines of its own: workers fill neighbouring ones at once.
struct alignas(64) BlockResult {
    bool done;
    // The block's own sums, when nobody listens to single matches.
    PairingTally sums;
    // Every match's rounds, when somebody does, for adding in order.
    std::vector<RoundResult> rounds;
};

// What the workers and the gatherer share. Everything else a worker uses
// is its own: the generator and the shuffled enemy's deck are per thread.
struct SharedRun {
    const RunPlan *plan;
    std::vector<Strategy> enemies;
    std::vector<Strategy> players;
    std::vector<Block> blocks;
    bool keepMatches;
    std::vector<BlockResult> window;  // block i in slot i % window.size()
    std::atomic<size_t> nextBlock{0};
    std::mutex lock;
    std::condition_variable blockDone;
    std::condition_variable slotFree;
    size_t gathered = 0;  // blocks gathered so far, under `lock`
};

}  // namespace

static void playBlock(SharedRun *run, const Block &block, BlockResult *result)
{
    const RunPlan &plan = *run->plan;
    const size_t playerCount = plan.players.size();
    const Strategy &enemy = run->enemies[block.pairing / playerCount];
    const Strategy &player = run->players[block.pairing % playerCount];
    const size_t rounds = static_cast<size_t>(plan.rounds);
    if (run->keepMatches)
        result->rounds.resize(rounds * static_cast<size_t>(block.matchCount));
    // Summed apart from the shared window, then stored once.
    PairingTally sums;
    startPairingTally(&sums, 0, 0, plan.games);
    std::vector<RoundResult> scratch(rounds);
    for (int64_t i = 0; i < block.matchCount; ++i) {
        const uint32_t second = matchSecond(plan.seed, block.firstMatch + i);
        RoundResult *out = run->keepMatches ? &result->rounds[rounds * static_cast<size_t>(i)] : scratch.data();
        playFieldMatch(second, &enemy, &player, plan.rounds, plan.games, out);
        if (!run->keepMatches)
            addMatch(&sums, out, plan.rounds);
    }
    if (!run->keepMatches)
        result->sums = std::move(sums);
}

static void work(SharedRun *run)
{
    const size_t windowSize = run->window.size();
    for (;;) {
        const size_t index = run->nextBlock.fetch_add(1);
        if (index >= run->blocks.size())
            return;
        BlockResult *result = &run->window[index % windowSize];
        {
            std::unique_lock<std::mutex> held(run->lock);
            run->slotFree.wait(held, [&] { return index < run->gathered + windowSize; });
        }
        playBlock(run, run->blocks[index], result);
        {
            std::lock_guard<std::mutex> held(run->lock);
            result->done = true;
        }
        run->blockDone.notify_all();
    }
}

int32_t defaultJobs()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int32_t>(std::min<unsigned>(cores, static_cast<unsigned>(MAX_JOBS)));
}

std::vector<PairingTally> playRun(const RunPlan &plan, const MatchListener &onMatch,
                                  const ProgressListener &onProgress)
{
    SharedRun run;
    run.plan = &plan;
    run.keepMatches = static_cast<bool>(onMatch);
    for (const Contender &enemy : plan.enemies)
        run.enemies.push_back(enemy.strategy());
    for (const Contender &player : plan.players)
        run.players.push_back(player.strategy());
    const int32_t jobs = std::min(std::max<int32_t>(1, plan.jobs), MAX_JOBS);
    const int64_t perBlock = std::max(MIN_MATCHES_PER_BLOCK, plan.matches / (BLOCKS_PER_WORKER * jobs));
    const size_t pairings = plan.enemies.size() * plan.players.size();
    for (size_t pairing = 0; pairing < pairings; ++pairing) {
        for (int64_t first = 0; first < plan.matches; first += perBlock)
            run.blocks.push_back({pairing, first, std::min(perBlock, plan.matches - first)});
    }
    run.window.resize(BLOCKS_AHEAD_PER_WORKER * static_cast<size_t>(jobs));

    std::vector<PairingTally> tallies(pairings);
    for (size_t pairing = 0; pairing < pairings; ++pairing)
        startPairingTally(&tallies[pairing], static_cast<int>(pairing / plan.players.size()),
                          static_cast<int>(pairing % plan.players.size()), plan.games);

    std::vector<std::thread> workers;
    for (int32_t i = 0; i < jobs; ++i)
        workers.emplace_back(work, &run);

    // The blocks are gathered in their order whatever order they were
    // played in, so the figures (exact integer sums) and the listener's
    // matches come out the same for any number of workers.
    const int64_t total = static_cast<int64_t>(pairings) * plan.matches;
    int64_t done = 0;
    const size_t rounds = static_cast<size_t>(plan.rounds);
    for (size_t index = 0; index < run.blocks.size(); ++index) {
        BlockResult *result = &run.window[index % run.window.size()];
        {
            std::unique_lock<std::mutex> held(run.lock);
            run.blockDone.wait(held, [&] { return result->done; });
        }
        const Block &block = run.blocks[index];
        PairingTally *tally = &tallies[block.pairing];
        if (run.keepMatches) {
            for (int64_t i = 0; i < block.matchCount; ++i) {
                const RoundResult *matchRounds = &result->rounds[rounds * static_cast<size_t>(i)];
                addMatch(tally, matchRounds, plan.rounds);
                const int64_t match = block.firstMatch + i;
                onMatch(*tally, match, matchSecond(plan.seed, match), matchRounds);
            }
        } else {
            addPairingTally(tally, &result->sums);
        }
        done += block.matchCount;
        {
            std::lock_guard<std::mutex> held(run.lock);
            result->done = false;
            run.gathered = index + 1;
        }
        run.slotFree.notify_all();
        if (onProgress)
            onProgress(done, total);
    }
    for (std::thread &worker : workers)
        worker.join();
    return tallies;
}
