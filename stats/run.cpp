#include "stats/run.h"

#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "field/seat.h"
#include "figures/bootstrap.h"
#include "match/match_secret.h"
#include "match/match_seconds.h"

// The work is cut into blocks of consecutive matches of one pairing, which
// the workers take in turn: some sixteen blocks a worker for each pairing,
// so that a pairing locked in draws (hundreds of thousands of attempts a
// match) spreads over every worker, and no fewer than 16 matches a block,
// so that taking a block costs little beside playing it; but where a
// strategy program plays, whose match costs milliseconds, a block may be a
// single match, so that a run of few matches still keeps every worker
// busy. Any cut gives the same output.
static const int64_t BLOCKS_PER_WORKER = 16;
static const int64_t MIN_MATCHES_PER_BLOCK = 16;
// How far ahead of the block being gathered the workers may run, so that
// the matches kept for the listener stay bounded.
static const size_t BLOCKS_AHEAD_PER_WORKER = 32;
// How often the progress listener hears while the gathering waits.
static const std::chrono::milliseconds PROGRESS_INTERVAL(100);
// The resample weights are the same for every pairing: up to this many
// bytes of them are drawn once a block of matches and shared, the rest
// drawn again by each pairing.
static const int64_t MAX_SHARED_WEIGHTS = 32 << 20;
// When every match's rounds are kept, a block holds at most this many, so
// that the memory kept stays the same whatever the number of matches.
static const int64_t MAX_KEPT_MATCHES_PER_BLOCK = 256;

namespace {

struct Block {
    size_t pairing;
    int64_t firstMatch;
    int64_t matchCount;
};

// Each on cache lines of its own: workers fill neighbouring ones at once.
struct alignas(64) BlockResult {
    bool done;
    // The block's own sums, when matches are not kept.
    PairingTally sums;
    // Every match's rounds, when they are, for adding in order: when
    // somebody listens to single matches, or a program may forfeit some.
    std::vector<RoundResult> rounds;
    std::vector<std::string> forfeits;  // a match's, "" when it was played out
    int64_t played;  // the matches before the block was cut short
};

// What the workers and the gatherer share. Everything else a worker uses
// is its own: the generator, the shuffled enemy's deck and its copies of
// the strategy programs.
struct SharedRun {
    const RunPlan *plan;
    // The blocks, pairing by pairing, each pairing's in the order of its
    // matches from the first of the plan's part to before its end: worked
    // out from an index, never listed.
    int64_t firstMatch = 0;
    int64_t endMatch = 0;
    int64_t matchesPerBlock = 1;
    size_t blocksPerPairing = 1;
    size_t blockCount = 0;
    // (enemy, player) by pairing.
    std::vector<std::pair<int, int>> pairings;
    bool keepMatches;
    // Set under `lock` when the gatherer ends the run early: no worker
    // starts another block.
    bool cancelled = false;
    std::vector<BlockResult> window;  // block i in slot i % window.size()
    std::atomic<size_t> nextBlock{0};
    std::mutex lock;
    std::condition_variable blockDone;
    std::condition_variable slotFree;
    size_t gathered = 0;  // blocks gathered so far, under `lock`
    // The matches of the blocks played so far, gathered or not, under `lock`.
    int64_t finishedMatches = 0;
    // Set by the gatherer for a pairing it has stopped.
    std::unique_ptr<std::atomic<bool>[]> stopped;
    std::vector<std::string> notices;  // under `lock`
    // Set when the system had no room left for a program or a worker: the
    // run stops, and `failure` (under `lock`) says why.
    std::atomic<bool> failed{false};
    std::string failure;
    // The resample weights of match i from i * resamples, each block's
    // range of matches drawn by the first worker to need it; empty when
    // there are too many to keep.
    std::vector<uint8_t> weights;
    std::unique_ptr<std::once_flag[]> weightsDrawn;  // a block's, by its place in its pairing
};

// A worker's own seat for each strategy, by side and index: its own copy
// of each strategy program it meets.
struct WorkerSeats {
    std::vector<Seat> enemies;
    std::vector<Seat> players;

    explicit WorkerSeats(const RunPlan &plan)
    {
        for (const Contender &enemy : plan.enemies)
            enemies.emplace_back(&enemy, plan.limits);
        for (const Contender &player : plan.players)
            players.emplace_back(&player, plan.limits);
    }
};

Block blockAt(const SharedRun &run, size_t index)
{
    // Pairing by pairing, or with the plan's byMatch every pairing's block
    // of the same matches in turn.
    const size_t pairingCount = run.pairings.size();
    const bool byMatch = run.plan->byMatch;
    const size_t pairing = byMatch ? index % pairingCount : index / run.blocksPerPairing;
    const size_t place = byMatch ? index / pairingCount : index % run.blocksPerPairing;
    const int64_t first = run.firstMatch + static_cast<int64_t>(place) * run.matchesPerBlock;
    return {pairing, first, std::min(run.matchesPerBlock, run.endMatch - first)};
}

}  // namespace

// Which program failed the match that ended at `attempt`, and why; the
// failed copy is ended, so that the next match starts a fresh one. A
// negative `match` is the one match of a replay.
static std::string forfeitOf(Seat *enemy, Seat *player, int64_t match, uint32_t second, int32_t attempt)
{
    Seat *failed = !enemy->failure().empty() ? enemy : player;
    const std::string failure = failed->failure();
    const std::string reason = failure.empty() ? "failed" : failure;
    const bool atStart = failed->failedAtStart();
    failed->abandon();
    const std::string which = match < 0 ? "the match" : "match " + std::to_string(match);
    const std::string when = " (clock second " + std::to_string(second) + ")";
    if (atStart)
        return failed->contender().label() + " failed to start for " + which + when + ": " + reason;
    return failed->contender().label() + " forfeited " + which + when + " at attempt " + std::to_string(attempt) +
           ": " + reason;
}

// The match's attempts, or, when a program wrote what nothing asked for
// after its last answer, that attempt as the one it failed at.
static int32_t endMatch(Seat *enemy, Seat *player, const RoundResult *rounds, int32_t roundCount)
{
    const bool enemyQuiet = enemy->endMatch();
    const bool playerQuiet = player->endMatch();
    if (enemyQuiet && playerQuiet)
        return 0;
    // Both may have; the one not charged with the match starts afresh too.
    if (!enemyQuiet && !playerQuiet)
        player->abandon();
    int32_t attempts = 0;
    for (int32_t round = 0; round < roundCount; ++round)
        attempts += rounds[round].attempts;
    return attempts;
}

// The shared weights of the block's matches, drawn now if need be; null
// when none are shared.
static const uint8_t *blockWeights(SharedRun *run, const Block &block)
{
    if (run->weights.empty())
        return nullptr;
    const RunPlan &plan = *run->plan;
    const size_t resamples = static_cast<size_t>(plan.resamples);
    std::call_once(run->weightsDrawn[static_cast<size_t>((block.firstMatch - run->firstMatch) / run->matchesPerBlock)], [&] {
        for (int64_t match = block.firstMatch; match < block.firstMatch + block.matchCount; ++match)
            poissonWeights(bootstrapSeed(plan.seed), match, plan.resamples,
                           &run->weights[static_cast<size_t>(match) * resamples]);
    });
    return &run->weights[static_cast<size_t>(block.firstMatch) * resamples];
}

// Stops the run: the bench itself has run short.
static void failRun(SharedRun *run, const std::string &why)
{
    {
        std::lock_guard<std::mutex> held(run->lock);
        if (run->failure.empty())
            run->failure = why;
        run->failed = true;
    }
    run->blockDone.notify_all();
    run->slotFree.notify_all();
}

static void playBlock(SharedRun *run, const Block &block, BlockResult *result, WorkerSeats *seats)
{
    const RunPlan &plan = *run->plan;
    Seat *enemySeat = &seats->enemies[static_cast<size_t>(run->pairings[block.pairing].first)];
    Seat *playerSeat = &seats->players[static_cast<size_t>(run->pairings[block.pairing].second)];
    const Strategy enemy = enemySeat->strategy();
    const Strategy player = playerSeat->strategy();
    const bool keyed = pairingIsKeyed(enemySeat->contender(), playerSeat->contender());
    const size_t rounds = static_cast<size_t>(plan.form.rounds);
    if (run->keepMatches) {
        result->rounds.resize(rounds * static_cast<size_t>(block.matchCount));
        result->forfeits.assign(static_cast<size_t>(block.matchCount), std::string());
    }
    // Summed apart from the shared window, then stored once.
    PairingTally sums;
    startPairingTally(&sums, 0, 0, plan.form.gamesPerRound);
    startResampleSums(&sums.resamples, bootstrapSeed(plan.seed), plan.resamples);
    std::vector<RoundResult> scratch(rounds);
    const uint8_t *weights = run->keepMatches ? nullptr : blockWeights(run, block);
    int forfeitsInARow = 0;
    int64_t played = 0;
    for (; played < block.matchCount; ++played) {
        // Three in a row here stop the pairing whatever came before.
        if (forfeitsInARow == MAX_FORFEITS_IN_A_ROW || run->stopped[block.pairing].load() || run->failed.load())
            break;
        const int64_t match = block.firstMatch + played;
        const uint32_t second = matchSecond(plan.seed, match);
        const size_t at = rounds * static_cast<size_t>(played);
        RoundResult *out = run->keepMatches ? &result->rounds[at] : scratch.data();
        MatchKeys keys;
        if (keyed)
            keys = keyedMatch(&plan.key, second, &enemySeat->contender(), &playerSeat->contender());
        int32_t forfeitAttempt = playFieldMatch(second, &enemy, &player, &plan.form, out, keyed ? &keys : nullptr);
        if (forfeitAttempt == 0)
            forfeitAttempt = endMatch(enemySeat, playerSeat, out, plan.form.rounds);
        if (forfeitAttempt != 0 && (enemySeat->shortOfResources() || playerSeat->shortOfResources())) {
            // Not the program's forfeit: the match is not played at all.
            Seat *unstarted = enemySeat->shortOfResources() ? enemySeat : playerSeat;
            failRun(run, unstarted->contender().label() + " " + unstarted->failure());
            unstarted->abandon();
            break;
        }
        if (forfeitAttempt != 0) {
            result->forfeits[static_cast<size_t>(played)] =
                forfeitOf(enemySeat, playerSeat, match, second, forfeitAttempt);
            forfeitsInARow += 1;
            continue;
        }
        forfeitsInARow = 0;
        if (!run->keepMatches)
            addMatch(&sums, &plan.form, out, match,
                     weights != nullptr ? weights + static_cast<size_t>(played * plan.resamples) : nullptr);
    }
    result->played = played;
    if (!run->keepMatches)
        result->sums = std::move(sums);
}

// Gives each program of the worker its time to exit after the run.
static void finishSeats(SharedRun *run, std::vector<Seat> *seats)
{
    for (Seat &seat : *seats) {
        if (seat.finish())
            continue;
        const std::string notice = seat.contender().label() + " did not exit within " +
                                   std::to_string(run->plan->limits.quitMs) + " ms of quit, and was killed";
        std::lock_guard<std::mutex> held(run->lock);
        run->notices.push_back(notice);
    }
}

static void work(SharedRun *run)
{
    holdPipeSignalOnThisThread();
    WorkerSeats seats(*run->plan);
    const size_t windowSize = run->window.size();
    for (;;) {
        const size_t index = run->nextBlock.fetch_add(1);
        if (index >= run->blockCount || run->failed.load())
            break;
        BlockResult *result = &run->window[index % windowSize];
        {
            std::unique_lock<std::mutex> held(run->lock);
            run->slotFree.wait(
                held, [&] { return run->cancelled || index < run->gathered + windowSize || run->failed.load(); });
            if (run->cancelled)
                break;
        }
        if (run->failed.load())
            break;
        const Block block = blockAt(*run, index);
        playBlock(run, block, result, &seats);
        {
            std::lock_guard<std::mutex> held(run->lock);
            result->done = true;
            run->finishedMatches += block.matchCount;
        }
        run->blockDone.notify_all();
    }
    finishSeats(run, &seats.enemies);
    finishSeats(run, &seats.players);
}

std::vector<std::vector<RoundResult>> replayMatch(const RunPlan &plan, uint32_t second,
                                                  std::vector<std::string> *forfeits)
{
    SharedRun run;
    run.plan = &plan;
    WorkerSeats seats(plan);
    std::vector<std::vector<RoundResult>> pairings;
    forfeits->clear();
    for (Seat &enemySeat : seats.enemies) {
        for (Seat &playerSeat : seats.players) {
            const Strategy enemy = enemySeat.strategy();
            const Strategy player = playerSeat.strategy();
            std::vector<RoundResult> rounds(static_cast<size_t>(plan.form.rounds));
            const bool keyed = pairingIsKeyed(enemySeat.contender(), playerSeat.contender());
            MatchKeys keys;
            if (keyed)
                keys = keyedMatch(&plan.key, second, &enemySeat.contender(), &playerSeat.contender());
            int32_t attempt =
                playFieldMatch(second, &enemy, &player, &plan.form, rounds.data(), keyed ? &keys : nullptr);
            if (attempt == 0)
                attempt = endMatch(&enemySeat, &playerSeat, rounds.data(), plan.form.rounds);
            forfeits->push_back(attempt == 0 ? std::string() : forfeitOf(&enemySeat, &playerSeat, -1, second, attempt));
            pairings.push_back(rounds);
        }
    }
    finishSeats(&run, &seats.enemies);
    finishSeats(&run, &seats.players);
    for (const std::string &notice : run.notices)
        fprintf(stderr, "janken-stats: %s\n", notice.c_str());
    return pairings;
}

int64_t firstMatchOf(const RunPlan &plan)
{
    return plan.matches * (plan.shard - 1) / plan.shards;
}

int64_t endMatchOf(const RunPlan &plan)
{
    return plan.matches * plan.shard / plan.shards;
}

bool pairingIsKeyed(const Contender &enemy, const Contender &player)
{
    return enemy.kind == StrategyExternal || player.kind == StrategyExternal;
}


int64_t programCount(const std::vector<Contender> &enemies, const std::vector<Contender> &players)
{
    int64_t programs = 0;
    for (const std::vector<Contender> *side : {&enemies, &players}) {
        for (const Contender &contender : *side)
            programs += contender.kind == StrategyExternal ? 1 : 0;
    }
    return programs;
}

bool planHasPrograms(const RunPlan &plan)
{
    return programCount(plan.enemies, plan.players) > 0;
}

int32_t defaultJobs()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int32_t>(std::min<unsigned>(cores, static_cast<unsigned>(MAX_JOBS)));
}

// The plan's pairings as (enemy, player) pairs of indices, in their order.
static std::vector<std::pair<int, int>> pairingsOf(const RunPlan &plan)
{
    if (!plan.pairings.empty())
        return plan.pairings;
    std::vector<std::pair<int, int>> all;
    for (size_t enemy = 0; enemy < plan.enemies.size(); ++enemy) {
        for (size_t player = 0; player < plan.players.size(); ++player)
            all.push_back({static_cast<int>(enemy), static_cast<int>(player)});
    }
    return all;
}

std::vector<PairingTally> playRun(const RunPlan &plan, const MatchListener &onMatch,
                                  const ProgressListener &onProgress, std::vector<std::string> *notices,
                                  std::string *failure, const StopCheck &stop)
{
    SharedRun run;
    run.plan = &plan;
    run.pairings = pairingsOf(plan);
    run.keepMatches = static_cast<bool>(onMatch) || planHasPrograms(plan);
    const int32_t jobs = std::min(std::max<int32_t>(1, plan.jobs), MAX_JOBS);
    const int64_t matches = endMatchOf(plan) - firstMatchOf(plan);
    const int64_t fewest = planHasPrograms(plan) ? 1 : MIN_MATCHES_PER_BLOCK;
    int64_t perBlock = std::max(fewest, matches / (BLOCKS_PER_WORKER * jobs));
    if (run.keepMatches)
        perBlock = std::min(perBlock, MAX_KEPT_MATCHES_PER_BLOCK);
    // Gathered a row of small blocks at a time, so that what has come in
    // when a listener stops the run is the same for any number of workers.
    if (plan.byMatch)
        perBlock = MIN_MATCHES_PER_BLOCK;
    const size_t pairings = run.pairings.size();
    run.firstMatch = firstMatchOf(plan);
    run.endMatch = endMatchOf(plan);
    run.matchesPerBlock = perBlock;
    run.blocksPerPairing = static_cast<size_t>((run.endMatch - run.firstMatch + perBlock - 1) / perBlock);
    run.blockCount = pairings * run.blocksPerPairing;
    run.window.resize(BLOCKS_AHEAD_PER_WORKER * static_cast<size_t>(jobs));
    // A single pairing has nobody to share its weights with.
    const bool shareWeights = plan.resamples > 0 && pairings > 1 && !run.keepMatches &&
                              plan.matches * plan.resamples <= MAX_SHARED_WEIGHTS;
    if (shareWeights) {
        run.weights.resize(static_cast<size_t>(plan.matches * plan.resamples));
        run.weightsDrawn.reset(new std::once_flag[run.blocksPerPairing]);
    }
    run.stopped.reset(new std::atomic<bool>[pairings]);
    for (size_t pairing = 0; pairing < pairings; ++pairing)
        run.stopped[pairing] = false;

    std::vector<PairingTally> tallies(pairings);
    for (size_t pairing = 0; pairing < pairings; ++pairing) {
        startPairingTally(&tallies[pairing], run.pairings[pairing].first, run.pairings[pairing].second,
                          plan.form.gamesPerRound);
        startResampleSums(&tallies[pairing].resamples, bootstrapSeed(plan.seed), plan.resamples);
    }

    // As many workers as threads can be had: any number gives the same
    // output.
    std::vector<std::thread> workers;
    for (int32_t i = 0; i < jobs; ++i) {
        try {
            workers.emplace_back(work, &run);
        } catch (const std::system_error &error) {
            if (workers.empty())
                failRun(&run, "no thread could be started for a worker: " + error.code().message());
            break;
        }
    }

    // The blocks are gathered in their order whatever order they were
    // played in, so the figures (exact integer sums) and the listener's
    // matches come out the same for any number of workers.
    const int64_t total = static_cast<int64_t>(pairings) * matches;
    std::vector<int> forfeitsInARow(pairings, 0);
    const size_t rounds = static_cast<size_t>(plan.form.rounds);
    bool stopping = false;
    for (size_t index = 0; index < run.blockCount && !stopping; ++index) {
        BlockResult *result = &run.window[index % run.window.size()];
        {
            std::unique_lock<std::mutex> held(run.lock);
            // While a slow block holds the gathering up, the listener still
            // hears how far the workers have got, and how long it takes.
            while (!run.blockDone.wait_for(held, PROGRESS_INTERVAL,
                                           [&] { return result->done || run.failed.load(); })) {
                const int64_t finished = run.finishedMatches;
                held.unlock();
                if (onProgress)
                    onProgress(finished, total);
                held.lock();
            }
        }
        if (run.failed.load())
            break;
        const Block block = blockAt(run, index);
        PairingTally *tally = &tallies[block.pairing];
        if (run.keepMatches) {
            // A block is cut short only after a stop, so the gatherer has
            // stopped the pairing before it reaches a match not played.
            for (int64_t i = 0; i < result->played && !tally->stopped && !stopping; ++i) {
                const int64_t match = block.firstMatch + i;
                const uint32_t second = matchSecond(plan.seed, match);
                const std::string &forfeit = result->forfeits[static_cast<size_t>(i)];
                if (!forfeit.empty()) {
                    tally->forfeits += 1;
                    tally->lastForfeit = forfeit;
                    if (tally->matches == 0) {
                        tally->leadingForfeits += 1;
                        if (tally->leadingReasons.size() < static_cast<size_t>(MAX_FORFEITS_IN_A_ROW))
                            tally->leadingReasons.push_back(forfeit);
                    }
                    tally->trailingForfeits += 1;
                    forfeitsInARow[block.pairing] += 1;
                    if (forfeitsInARow[block.pairing] == MAX_FORFEITS_IN_A_ROW) {
                        tally->stopped = true;
                        run.stopped[block.pairing] = true;
                    }
                    if (onMatch)
                        onMatch(*tally, match, second, nullptr, forfeit.c_str());
                    stopping = stop && stop();
                    continue;
                }
                forfeitsInARow[block.pairing] = 0;
                tally->trailingForfeits = 0;
                const RoundResult *matchRounds = &result->rounds[rounds * static_cast<size_t>(i)];
                addMatch(tally, &plan.form, matchRounds, match);
                if (onMatch)
                    onMatch(*tally, match, second, matchRounds, nullptr);
                stopping = stop && stop();
            }
        } else {
            addPairingTally(tally, &result->sums);
        }
        int64_t finished = 0;
        {
            std::lock_guard<std::mutex> held(run.lock);
            result->done = false;
            run.gathered = index + 1;
            run.cancelled = stopping;
            finished = run.finishedMatches;
        }
        run.slotFree.notify_all();
        if (onProgress)
            onProgress(finished, total);
    }
    for (std::thread &worker : workers)
        worker.join();
    if (notices != nullptr)
        *notices = run.notices;
    if (failure != nullptr)
        *failure = run.failure;
    return tallies;
}
