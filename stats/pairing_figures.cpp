#include "stats/pairing_figures.h"

#include "match/match_record.h"

static double share(int64_t part, int64_t whole)
{
    return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

PairingFigures figuresOf(const RunPlan &plan, const PairingTally &tally)
{
    PairingFigures figures = {};
    figures.winRate = matchInterval(&tally.matchSums);
    figures.verdict = verdictOf(figures.winRate.interval, tally.games);
    figures.meanRoundWins = meanOfCounts(tally.roundsWithWins);
    figures.sdRoundWins = sampleSdOfCounts(tally.roundsWithWins);
    figures.attemptsPerGame = share(tally.attempts, tally.games + tally.undecidedGames);
    const int64_t hands = tally.enemyHands[Rock] + tally.enemyHands[Scissors] + tally.enemyHands[Paper];
    for (int hand = 0; hand < HAND_COUNT; ++hand)
        figures.handShares[hand] = share(tally.enemyHands[hand], hands);
    figures.countsDecisiveOnly = plan.enemies[static_cast<size_t>(tally.enemy)].kind == EnemyBalanced;
    figures.fitApplies =
        plan.players[static_cast<size_t>(tally.player)].kind == StrategyRandom && tally.undecidedGames == 0;
    if (figures.fitApplies)
        figures.fit = fitToFairCoin(tally.roundsWithWins);
    return figures;
}

const char *verdictName(Verdict verdict)
{
    switch (verdict) {
    case VerdictWins:
        return "wins";
    case VerdictEven:
        return "even";
    case VerdictLoses:
        return "loses";
    default:
        return "none";
    }
}

const char *spreadName(MatchSpread spread)
{
    switch (spread) {
    case SpreadMeasured:
        return "measured";
    case SpreadNone:
        return "none";
    default:
        return "unread";
    }
}
