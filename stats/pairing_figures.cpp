/*
 * Turns the raw tallies of a run into the figures of its pairings. Each tally first gets its
 * figures by itself, with the adjusted p-value and verdict set equal to the unadjusted ones. The
 * table step then overwrites those two under Holm's adjustment, since that needs the p-values of
 * the whole table at once. The last two functions give verdicts and spreads their printed words.
 */
#include "stats/pairing_figures.h"

#include "figures/holm.h"
#include "match/match_record.h"

// An empty whole gives 0, so a pairing without attempts or hands never divides by zero.
static double share(int64_t part, int64_t whole)
{
    return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

PairingFigures figuresOf(const RunPlan &plan, const PairingTally &tally)
{
    // Zeroed first, so `fit` stays all zero where `fitApplies` is false.
    PairingFigures figures = {};
    const bool fixed = hasFixedThrows(&plan.form);
    if (fixed) {
        figures.cell = scoreInterval(&tally.scoreSums, plan.form.kind == FormKaggle ? 1 : throwsOf(&plan.form));
        figures.unadjustedVerdict = verdictOfScore(figures.cell.interval, tally.games);
    } else {
        figures.cell = matchInterval(&tally.matchSums);
        figures.unadjustedVerdict = verdictOf(figures.cell.interval, tally.games);
    }
    figures.verdict = figures.unadjustedVerdict;
    figures.adjustedPValue = figures.cell.pValueOfEven;
    figures.meanRoundWins = meanOfCounts(tally.roundsWithWins);
    figures.sdRoundWins = sampleSdOfCounts(tally.roundsWithWins);
    figures.attemptsPerGame = share(tally.attempts, tally.games + tally.undecidedGames);
    figures.throwShares[0] = share(tally.enemyWins, tally.attempts);
    // Attempts that decided no game: 10 attempts with 6 games give 0.4.
    figures.throwShares[1] = share(tally.attempts - tally.games, tally.attempts);
    figures.throwShares[2] = share(tally.playerWins, tally.attempts);
    const int64_t hands = tally.enemyHands[Rock] + tally.enemyHands[Scissors] + tally.enemyHands[Paper];
    for (int hand = 0; hand < HAND_COUNT; ++hand)
        figures.handShares[hand] = share(tally.enemyHands[hand], hands);
    figures.countsDecisiveOnly = plan.enemies[static_cast<size_t>(tally.enemy)].kind == EnemyBalanced;
    figures.fitApplies = !fixed && plan.players[static_cast<size_t>(tally.player)].kind == StrategyRandom &&
                         tally.undecidedGames == 0;
    if (figures.fitApplies)
        figures.fit = fitToFairCoin(tally.roundsWithWins);
    return figures;
}

TableFigures tableFiguresOf(const RunPlan &plan, const std::vector<PairingTally> &tallies, Adjustment adjust)
{
    TableFigures table = {{}, 0, adjust};
    std::vector<double> pValues;
    std::vector<size_t> family;
    // Every tally gets an entry, so `pairings` keeps the order of `tallies`; one without games
    // stays out of the family and keeps its own verdict.
    for (size_t i = 0; i < tallies.size(); ++i) {
        table.pairings.push_back(figuresOf(plan, tallies[i]));
        if (tallies[i].games > 0) {
            pValues.push_back(table.pairings[i].cell.pValueOfEven);
            family.push_back(i);
        }
    }
    table.family = static_cast<int>(family.size());
    if (adjust == AdjustNone)
        return table;
    // Holm at work: p-values 0.03 and 0.04 both become 0.06, so two verdicts that would stand
    // alone turn even. `adjusted[k]` belongs to pairing `family[k]`.
    const std::vector<double> adjusted = holmAdjusted(pValues);
    for (size_t k = 0; k < family.size(); ++k) {
        PairingFigures &f = table.pairings[family[k]];
        f.adjustedPValue = adjusted[k];
        // Rejected: the side of even the cell is on.
        const double even = hasFixedThrows(&plan.form) ? 0.0 : 0.5;
        f.verdict = adjusted[k] >= 0.05 ? VerdictEven : f.cell.rate > even ? VerdictWins : VerdictLoses;
    }
    return table;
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
