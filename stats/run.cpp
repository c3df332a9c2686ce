#include "stats/run.h"

#include "stats/match_seconds.h"

// How many matches go by between reports of progress.
static const int64_t MATCHES_PER_PROGRESS_REPORT = 64;

std::vector<PairingTally> playRun(const RunPlan &plan, const MatchListener &onMatch,
                                  const ProgressListener &onProgress)
{
    std::vector<PairingTally> tallies;
    std::vector<RoundResult> rounds(static_cast<size_t>(plan.rounds));
    const int64_t total =
        static_cast<int64_t>(plan.enemies.size() * plan.players.size()) * plan.matches;
    int64_t done = 0;
    for (size_t e = 0; e < plan.enemies.size(); ++e) {
        const Strategy enemy = plan.enemies[e].strategy();
        for (size_t p = 0; p < plan.players.size(); ++p) {
            const Strategy player = plan.players[p].strategy();
            PairingTally tally;
            startPairingTally(&tally, static_cast<int>(e), static_cast<int>(p), plan.games);
            for (int64_t match = 0; match < plan.matches; ++match) {
                const uint32_t second = matchSecond(plan.seed, match);
                playFieldMatch(second, &enemy, &player, plan.rounds, plan.games, rounds.data());
                addMatch(&tally, rounds.data(), plan.rounds);
                if (onMatch)
                    onMatch(tally, match, second, rounds.data());
                if (++done % MATCHES_PER_PROGRESS_REPORT == 0 && onProgress)
                    onProgress(done, total);
            }
            tallies.push_back(std::move(tally));
        }
    }
    return tallies;
}
