#ifndef JANKEN_STATS_RUN_H
#define JANKEN_STATS_RUN_H

#include <stdint.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "field/contender.h"
#include "match/match_form.h"
#include "match/match_record.h"
#include "protocol/strategy_program.h"
#include "stats/pairing_tally.h"

// A run: every enemy against every player, the same matches for each
// pairing.
struct RunPlan {
    std::vector<Contender> enemies;
    std::vector<Contender> players;
    uint32_t seed;
    int64_t matches;
    MatchForm form = decisiveForm(ROUND_COUNT, GAMES_PER_ROUND, MAX_ATTEMPTS_PER_GAME);
    int32_t jobs = 1;  // worker threads; the result is the same for any number
    // Every player against every one, the same strategies as enemies.
    bool roundRobin = false;
    // The part of the matches played: the shard-th of `shards` runs of
    // consecutive matches, for every pairing.
    int32_t shard = 1;
    int32_t shards = 1;
    // The field mean's bootstrap resamples each pairing sums up; 0 for none.
    int32_t resamples = 0;
    ProgramLimits limits;  // for the strategy programs
    // What a pairing with a program draws from, beside its seconds
    // (match/match_secret.h): random for each run unless given; unused by
    // the pairings of built-in strategies, which keep janken's generator.
    SipKey key = {};
    // The pairings played, each an (enemy, player) pair of indices, in
    // their order; empty for every enemy against every player.
    std::vector<std::pair<int, int>> pairings;
    // The matches gathered a run of them at a time for every pairing, the
    // first matches of all pairings before the next ones of any, so that a
    // listener gets match i of every pairing early (a sequential test);
    // else all of a pairing's matches before the next pairing's.
    bool byMatch = false;
};

const int32_t MAX_JOBS = 256;

const int64_t DEFAULT_MATCHES = 10000;
// A cross-table plays every pairing of the field: fewer matches each.
const int64_t DEFAULT_CROSS_TABLE_MATCHES = 100;
// The ranking's resamples: enough for the 2.5% and 97.5% points to rest on
// some 25 resamples each.
const int32_t RANKING_RESAMPLES = 1000;

// One worker per core, at most MAX_JOBS.
int32_t defaultJobs();

// Called after each match with its pairing, index, clock second and rounds;
// for a forfeited match, with no rounds and why.
using MatchListener = std::function<void(const PairingTally &, int64_t match, uint32_t second,
                                         const RoundResult *rounds, const char *forfeit)>;
// Called now and then with the matches the workers have played of all the
// run's, also while the gathering waits for a slow block.
using ProgressListener = std::function<void(int64_t done, int64_t total)>;

// Asked after each match the listener heard: true ends the run there.
using StopCheck = std::function<bool()>;

// Plays the run and gives one tally a pairing, enemy by enemy and, within
// an enemy, player by player (or in the order of the plan's pairings). The
// listeners are called on the calling thread, the matches in their order.
// A pairing stops after MAX_FORFEITS_IN_A_ROW forfeits. `notices` (when
// given) gets one line a program that had to be killed at the end. Where
// the system leaves no room to start a program or any worker, the run
// stops, its tallies cut short, and `failure` (when given) says why; ""
// when it did not. When `stop` says so the run ends at once: the matches
// the workers played ahead are dropped, whatever their number.
std::vector<PairingTally> playRun(const RunPlan &plan, const MatchListener &onMatch,
                                  const ProgressListener &onProgress, std::vector<std::string> *notices = nullptr,
                                  std::string *failure = nullptr, const StopCheck &stop = nullptr);

// The match played at clock second `second`, for each pairing in the
// run's order, as a run plays it; `forfeits` gets a pairing's "" or why
// its match was forfeited.
std::vector<std::vector<RoundResult>> replayMatch(const RunPlan &plan, uint32_t second,
                                                  std::vector<std::string> *forfeits);

// The matches of the plan's shard: from the first to before the end.
int64_t firstMatchOf(const RunPlan &plan);
int64_t endMatchOf(const RunPlan &plan);

// How many of the contenders on the two sides are strategy programs.
int64_t programCount(const std::vector<Contender> &enemies, const std::vector<Contender> &players);

// Whether a side of the plan is a strategy program.
bool planHasPrograms(const RunPlan &plan);

// Whether a pairing's matches draw from the run's key: a program plays in it.
bool pairingIsKeyed(const Contender &enemy, const Contender &player);

#endif
