// Every enemy against every player: a cell a pairing, in blocks of players
// that fit the terminal's width, and the enemies ranked by their mean over
// the field.

#include <algorithm>

#include "stats/report.h"
#include "stats/text_cells.h"

static const int NAME_WIDTH = 19;
static const int CELL_WIDTH = 12;
static const size_t SHORT_NAME_WIDTH = CELL_WIDTH - 2;

// A player's name short enough for a column: as it is when it fits, else
// the initials of its words, or "rec" and a number for a recorded file;
// names still alike get a number.
static std::vector<std::string> shortNames(const std::vector<Contender> &players,
                                           const std::vector<std::string> &labels)
{
    std::vector<std::string> names;
    int recorded = 0;
    for (size_t p = 0; p < players.size(); ++p) {
        std::string name = labels[p];
        if (players[p].kind == StrategyRecorded)
            name = "rec" + std::to_string(++recorded);
        else if (name.size() > SHORT_NAME_WIDTH) {
            std::string initials;
            bool wordStart = true;
            for (char c : name) {
                if (wordStart && c != '-')
                    initials += c;
                wordStart = c == '-';
            }
            name = initials;
        }
        names.push_back(name);
    }
    return distinctWithin(names, SHORT_NAME_WIDTH);
}

static std::string cellText(const PairingTally &tally, const PairingFigures &f)
{
    char text[32];
    if (tally.games > 0)
        snprintf(text, sizeof text, "%5.1f%c", 100.0 * f.winRate.rate, verdictMark(f.verdict));
    else
        snprintf(text, sizeof text, "%5s ", "--");
    std::string cell = text;
    if (f.winRate.spread == SpreadNone)
        cell += "*";
    if (tally.undecidedGames > 0)
        cell += "u" + compactCount(tally.undecidedGames);
    return cell;
}

struct EnemySummary {
    size_t enemy;
    double mean;  // of the decided cells' rates
    double worst;
    size_t worstPlayer;
    bool any;
};

void printCrossTable(FILE *out, bool color, int width, const RunPlan &plan, const std::vector<PairingTally> &tallies)
{
    const size_t cellsABlock = static_cast<size_t>(std::max(1, (width - NAME_WIDTH) / CELL_WIDTH));
    const size_t players = plan.players.size();
    fprintf(out, "%s of %s of %s for each pairing;\ncells: the enemy's win rate, %%.\n",
            counted(plan.matches, "match", "matches").c_str(), counted(plan.rounds, "round", "rounds").c_str(),
            counted(plan.games, "game", "games").c_str());
    fputs(repeatLines(plan).c_str(), out);
    fprintf(out, "+ the enemy wins, - it loses, = even: its 95%% interval (by match) above,\n"
                 "below or around one half. uN: N games undecided after 1000 draws.\n");

    const SideNames enemyNames = sideNames(plan.enemies);
    const SideNames playerNames = sideNames(plan.players);
    const std::vector<std::string> rowLabels = distinctWithin(enemyNames.labels, NAME_WIDTH);
    const std::vector<std::string> names = shortNames(plan.players, playerNames.labels);
    std::vector<PairingFigures> figures;
    for (const PairingTally &tally : tallies)
        figures.push_back(figuresOf(plan, tally));
    if (plan.matches == 1)
        fprintf(out, "One match shows no spread to read: every decided cell is even.\n");
    else if (std::any_of(figures.begin(), figures.end(),
                         [](const PairingFigures &f) { return f.winRate.spread == SpreadNone; }))
        fprintf(out, "*: every match at the same rate, no spread: the interval is the rate.\n");

    for (size_t first = 0; first < players; first += cellsABlock) {
        const size_t last = std::min(players, first + cellsABlock);
        fprintf(out, "\n%-*s", NAME_WIDTH, "enemy \\ player");
        for (size_t p = first; p < last; ++p)
            fprintf(out, " %*s ", CELL_WIDTH - 2, names[p].c_str());
        fputc('\n', out);
        for (size_t e = 0; e < plan.enemies.size(); ++e) {
            fprintf(out, "%-*s", NAME_WIDTH, rowLabels[e].c_str());
            for (size_t p = first; p < last; ++p) {
                const size_t index = e * players + p;
                const std::string cell = cellText(tallies[index], figures[index]);
                const std::string padded = std::string(CELL_WIDTH - 1 - std::min<size_t>(cell.size(), CELL_WIDTH - 1), ' ') + cell;
                fprintf(out, "%s%s", coloured(padded, figures[index].verdict, color).c_str(),
                        p + 1 < last ? " " : "");
            }
            fputc('\n', out);
        }
    }

    printLegend(out, plan, rowLabels, names, static_cast<size_t>(width));

    std::vector<EnemySummary> summaries;
    for (size_t e = 0; e < plan.enemies.size(); ++e) {
        EnemySummary summary = {e, 0.0, 2.0, 0, false};
        int decided = 0;
        for (size_t p = 0; p < players; ++p) {
            const size_t index = e * players + p;
            if (tallies[index].games == 0)
                continue;
            const double rate = figures[index].winRate.rate;
            summary.mean += rate;
            ++decided;
            if (rate < summary.worst) {
                summary.worst = rate;
                summary.worstPlayer = p;
            }
        }
        summary.any = decided > 0;
        summary.mean = decided > 0 ? summary.mean / decided : 0.0;
        summaries.push_back(summary);
    }
    std::stable_sort(summaries.begin(), summaries.end(), [](const EnemySummary &a, const EnemySummary &b) {
        if (a.any != b.any)
            return a.any;
        return a.mean > b.mean;
    });
    fprintf(out, "\nRanked by the mean over the field; the worst cell shows how far the field\n"
                 "exploits the enemy.\n%4s  %-*s %6s  %-s\n",
            "", NAME_WIDTH, "enemy", "mean", "worst cell");
    int rank = 0;
    for (const EnemySummary &summary : summaries) {
        const std::string &enemyLabel = rowLabels[summary.enemy];
        if (!summary.any) {
            fprintf(out, "%4s  %-*s %6s\n", "", NAME_WIDTH, enemyLabel.c_str(), "--");
            continue;
        }
        const size_t worstIndex = summary.enemy * players + summary.worstPlayer;
        char worst[64];
        snprintf(worst, sizeof worst, "%5.1f%c against %s", 100.0 * summary.worst,
                 verdictMark(figures[worstIndex].verdict), playerNames.labels[summary.worstPlayer].c_str());
        fprintf(out, "%3d.  %-*s %5.1f%%  %s\n", ++rank, NAME_WIDTH, enemyLabel.c_str(),
                100.0 * summary.mean, coloured(worst, figures[worstIndex].verdict, color).c_str());
    }
    printForfeits(out, plan, tallies);
}
