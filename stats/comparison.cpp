#include "stats/comparison.h"

#include <chrono>
#include <unordered_map>

void planComparison(ComparisonPlan *plan)
{
    RunPlan &run = plan->run;
    run.pairings.clear();
    if (plan->eachOther) {
        // The players are B and A, in that order.
        run.pairings = {{0, 0}, {1, 1}};
    } else {
        for (int side = 0; side < 2; ++side) {
            for (size_t opponent = 0; opponent < run.players.size(); ++opponent)
                run.pairings.push_back({side, static_cast<int>(opponent)});
        }
    }
    run.byMatch = true;
    plan->sprt.maxPairs = run.matches * pairsPerMatch(*plan);
}

int64_t pairsPerMatch(const ComparisonPlan &plan)
{
    return plan.eachOther ? 1 : static_cast<int64_t>(plan.run.players.size());
}

namespace {

// The difference of two match scores (points over total) in [-1, 1],
// exactly as a ratio of whole numbers, so that equal differences are equal.
double scoreDifference(MatchPoints a, MatchPoints b)
{
    // Totals are at most twice a match's games or throws: the products fit.
    return static_cast<double>(a.points * b.total - b.points * a.total) / static_cast<double>(a.total * b.total);
}

// A match of one side against one opponent, as the pairs wait for it.
struct Waiting {
    bool forfeited;
    MatchPoints points;
};

// The pairs in their order, as the run's matches arrive in theirs.
struct PairGatherer {
    const ComparisonPlan *plan;
    ComparisonResult *result;
    int64_t opponents;
    // By side and opponent, the matches that came before their pair could
    // be counted, by match index.
    std::vector<std::unordered_map<int64_t, Waiting>> waiting;
    std::vector<bool> stopped;  // a side's pairing against an opponent, stopped for forfeits
    int64_t nextMatch;
    int64_t nextOpponent;

    size_t slot(int side, int64_t opponent) const
    {
        return static_cast<size_t>(side * opponents + opponent);
    }
};

}  // namespace

// Counts one pair, or leaves it out; then the test looks, and the path
// takes a point at the end of every pathEvery-th match.
static void countPair(PairGatherer *gatherer, const Waiting *a, const Waiting *b)
{
    ComparisonResult *result = gatherer->result;
    const ComparisonPlan &plan = *gatherer->plan;
    if (a == nullptr || b == nullptr || a->forfeited || b->forfeited) {
        result->droppedPairs += 1;
    } else {
        const double difference = scoreDifference(a->points, b->points);
        addPairScores(&result->sums, static_cast<double>(a->points.points) / static_cast<double>(a->points.total),
                      static_cast<double>(b->points.points) / static_cast<double>(b->points.total), difference);
        if (plan.sequential) {
            addPairOutcome(&result->outcomes, difference);
            result->logLikelihoodRatio =
                sprtLogLikelihoodRatio(&result->outcomes, plan.sprt.elo0, plan.sprt.elo1);
            result->state = sprtState(result->logLikelihoodRatio, result->outcomes.pairs, &result->limits,
                                      plan.sprt.maxPairs);
        }
    }
    result->matches = gatherer->nextMatch + 1;
    const bool matchEnds = gatherer->nextOpponent + 1 == gatherer->opponents;
    if (plan.sequential && ((matchEnds && result->matches % plan.pathEvery == 0) || result->state != SprtContinues))
        result->path.push_back({result->matches, result->outcomes.pairs, result->logLikelihoodRatio});
}

// Counts every pair whose two matches are in, in order, as far as the
// first one still missing.
static void countReadyPairs(PairGatherer *gatherer)
{
    while (gatherer->result->state == SprtContinues) {
        const int64_t match = gatherer->nextMatch, opponent = gatherer->nextOpponent;
        const Waiting *sides[2] = {nullptr, nullptr};
        bool ready = true;
        for (int side = 0; side < 2; ++side) {
            auto &waiting = gatherer->waiting[gatherer->slot(side, opponent)];
            const auto found = waiting.find(match);
            if (found != waiting.end())
                sides[side] = &found->second;
            else if (!gatherer->stopped[gatherer->slot(side, opponent)])
                ready = false;
        }
        if (!ready)
            return;
        countPair(gatherer, sides[0], sides[1]);
        for (int side = 0; side < 2; ++side)
            gatherer->waiting[gatherer->slot(side, opponent)].erase(match);
        if (++gatherer->nextOpponent == gatherer->opponents) {
            gatherer->nextOpponent = 0;
            gatherer->nextMatch += 1;
            if (gatherer->nextMatch >= endMatchOf(gatherer->plan->run))
                return;
        }
    }
}

ComparisonResult playComparison(const ComparisonPlan &plan, const ComparisonListener &onPairs,
                                const ProgressListener &onProgress)
{
    ComparisonResult result = {};
    result.limits = sprtLimits(&plan.sprt);
    result.state = SprtContinues;
    PairGatherer gatherer;
    gatherer.plan = &plan;
    gatherer.result = &result;
    gatherer.opponents = pairsPerMatch(plan);
    gatherer.waiting.resize(static_cast<size_t>(2 * gatherer.opponents));
    gatherer.stopped.assign(static_cast<size_t>(2 * gatherer.opponents), false);
    gatherer.nextMatch = firstMatchOf(plan.run);
    gatherer.nextOpponent = 0;

    using Clock = std::chrono::steady_clock;
    Clock::time_point lastHeard = Clock::now();
    const MatchListener onMatch = [&](const PairingTally &tally, int64_t match, uint32_t, const RoundResult *rounds,
                                      const char *) {
        // A's pairings come first, then B's; against each other, one each.
        const int side = tally.enemy;
        const int64_t opponent = plan.eachOther ? 0 : tally.player;
        const size_t slot = gatherer.slot(side, opponent);
        Waiting waiting = {rounds == nullptr, {0, 0}};
        if (rounds != nullptr)
            waiting.points = matchPoints(&plan.run.form, rounds);
        gatherer.waiting[slot][match] = waiting;
        if (tally.stopped)
            gatherer.stopped[slot] = true;
        countReadyPairs(&gatherer);
        const Clock::time_point now = Clock::now();
        if (onPairs && now - lastHeard >= std::chrono::milliseconds(100)) {
            lastHeard = now;
            onPairs(result);
        }
    };
    result.tallies = playRun(plan.run, onMatch, onProgress, &result.notices, &result.failure,
                             [&] { return result.state != SprtContinues; });
    // What is still waiting lost its other half to a forfeit or a stop.
    while (result.state == SprtContinues && gatherer.nextMatch < endMatchOf(plan.run)) {
        const int64_t match = gatherer.nextMatch, opponent = gatherer.nextOpponent;
        const Waiting *sides[2] = {nullptr, nullptr};
        for (int side = 0; side < 2; ++side) {
            auto &waiting = gatherer.waiting[gatherer.slot(side, opponent)];
            const auto found = waiting.find(match);
            sides[side] = found != waiting.end() ? &found->second : nullptr;
        }
        countPair(&gatherer, sides[0], sides[1]);
        if (++gatherer.nextOpponent == gatherer.opponents) {
            gatherer.nextOpponent = 0;
            gatherer.nextMatch += 1;
        }
    }
    // Every match played without a decision: undecided at the cap.
    if (plan.sequential && result.state == SprtContinues) {
        result.state = SprtUndecided;
        if (result.path.empty() || result.path.back().matches != result.matches)
            result.path.push_back({result.matches, result.outcomes.pairs, result.logLikelihoodRatio});
    }
    return result;
}
