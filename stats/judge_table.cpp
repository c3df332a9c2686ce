// The figures of every enemy against one player, in 80 columns.

#include <math.h>

#include "stats/form_text.h"
#include "stats/report.h"
#include "stats/text_cells.h"

static const int NAME_WIDTH = 19;
// The histogram needs a column a win count beside the names.
static const int MAX_HISTOGRAM_COLUMNS = 80 - NAME_WIDTH - 2;

static std::string percent(double share)
{
    char text[32];
    snprintf(text, sizeof text, "%.3f%%", 100.0 * share);
    return text;
}

static std::string intervalText(const MatchInterval &rate)
{
    if (rate.spread == SpreadNone)
        return "no spread";
    if (rate.spread == SpreadUnread)
        return "one match";
    char text[48];
    snprintf(text, sizeof text, "%.3f-%.3f%%", 100.0 * rate.interval.low, 100.0 * rate.interval.high);
    return text;
}

static void printHeader(FILE *out, const RunPlan &plan)
{
    const Contender &player = plan.players[0];
    std::string whom;
    if (plan.enemies.size() == 1) {
        const Contender &enemy = plan.enemies[0];
        whom = enemy.kind >= EnemyRandom && enemy.kind <= EnemyLeastTwo
                   ? "enemy type " + std::to_string(enemy.kind) + " (" + enemy.name + ")"
                   : "the enemy " + enemy.label();
    } else {
        whom = "each enemy";
    }
    const std::string against =
        player.kind == StrategyRandom ? "the uniformly random player" : "the player " + player.label();
    fprintf(out, "%s of %s for %s,\nagainst %s.\n", counted(plan.matches, "match", "matches").c_str(),
            matchWords(&plan.form).c_str(), whom.c_str(), against.c_str());
    fputs(repeatLines(plan).c_str(), out);
    fputc('\n', out);
}

// The hands each enemy showed, every attempt counted but the balanced
// enemy's drawn ones.
static void printEnemyHands(FILE *out, const RunPlan &plan, const std::vector<PairingTally> &tallies,
                            const std::vector<std::string> &rowLabels)
{
    bool anyBalanced = false;
    fprintf(out, "\nEnemy hands, %% of rock, scissors, paper:\n");
    for (const PairingTally &tally : tallies) {
        const PairingFigures f = figuresOf(plan, tally);
        anyBalanced = anyBalanced || f.countsDecisiveOnly;
        if (tally.matches == 0) {
            fprintf(out, "%-19s not played\n",
                    plan.enemies[static_cast<size_t>(tally.enemy)].label().substr(0, NAME_WIDTH).c_str());
            continue;
        }
        fprintf(out, "%-19s %5.1f %5.1f %5.1f%s\n",
                rowLabels[static_cast<size_t>(tally.enemy)].c_str(), 100.0 * f.handShares[Rock], 100.0 * f.handShares[Scissors], 100.0 * f.handShares[Paper],
                f.countsDecisiveOnly ? " *" : "");
    }
    if (anyBalanced)
        fprintf(out, "* The balanced enemy's hands count its decisive games only; the others'\n"
                     "  count every attempt, drawn ones included.\n");
}

// A fixed-throw form's table: each enemy's mean score with its interval,
// and how its throws went.
static void printFixedThrowTable(FILE *out, const RunPlan &plan, const std::vector<PairingTally> &tallies)
{
    printHeader(out, plan);
    const MatchForm *form = &plan.form;
    const bool kaggle = form->kind == FormKaggle;
    const char *const columns = "%-19s %8s  %-17s %6s %6s %6s\n";
    fprintf(out, columns, "", kaggle ? "net wins" : "score", "95% interval", "wins", "draws", "losses");
    fprintf(out, columns, "enemy", kaggle ? "a 100" : "a 1000", "by match", "%", "%", "%");
    const std::vector<std::string> rowLabels = distinctWithin(sideNames(plan.enemies).labels, NAME_WIDTH);
    for (const PairingTally &tally : tallies) {
        const std::string &label = rowLabels[static_cast<size_t>(tally.enemy)];
        if (tally.matches == 0) {
            fprintf(out, "%-19s %8s\n", label.c_str(), "not played");
            continue;
        }
        const PairingFigures f = figuresOf(plan, tally);
        const std::string interval = f.cell.spread == SpreadNone     ? "no spread"
                                     : f.cell.spread == SpreadUnread ? "one match"
                                                                     : cellIntervalText(form, f.cell.interval);
        char wins[16], draws[16], losses[16];
        // A kaggle match's wins, ties and losses; the others' throws.
        const ScoreSums &sums = tally.scoreSums;
        const double matches = static_cast<double>(sums.matches);
        const double shares[3] = {kaggle ? (sums.squares + sums.scores) / 2.0 / matches : f.throwShares[0],
                                  kaggle ? (matches - sums.squares) / matches : f.throwShares[1],
                                  kaggle ? (sums.squares - sums.scores) / 2.0 / matches : f.throwShares[2]};
        snprintf(wins, sizeof wins, "%.1f", 100.0 * shares[0]);
        snprintf(draws, sizeof draws, "%.1f", 100.0 * shares[1]);
        snprintf(losses, sizeof losses, "%.1f", 100.0 * shares[2]);
        fprintf(out, columns, label.c_str(), cellFigure(form, f.cell.rate).c_str(),
                interval.c_str(), wins, draws, losses);
    }
    printLegend(out, plan, rowLabels, sideNames(plan.players).labels, 80);
    if (kaggle)
        fprintf(out, "\nA match of %d throws is the enemy's win when it won %d throws or more\n"
                     "than it lost, its loss the other way round, a tie otherwise; the\n"
                     "columns count matches. ",
                throwsOf(form), KAGGLE_WIN_MARGIN);
    else
        fprintf(out, "\nA match's score is the enemy's wins less its losses over its %d throws,\n"
                     "a draw one of them; the columns count throws. ",
                throwsOf(form));
    fprintf(out, "The interval is the mean score\n"
                 "give or take Student's t on matches - 1 degrees of freedom times its\n"
                 "standard error from the spread of the matches' scores, so that the\n"
                 "match is the unit of independence.\n");
    printForfeits(out, plan, tallies);
    printEnemyHands(out, plan, tallies, rowLabels);
}

void printJudgeTable(FILE *out, const RunPlan &plan, const std::vector<PairingTally> &tallies)
{
    if (hasFixedThrows(&plan.form)) {
        printFixedThrowTable(out, plan, tallies);
        return;
    }
    printHeader(out, plan);
    const bool againstRandom = plan.players[0].kind == StrategyRandom;
    const char *const columns = "%-19s %8s  %-15s %6s %6s %9s %9s\n";
    fprintf(out, columns, "", "enemy", "95% interval", "wins a", "round", "attempts",
            againstRandom ? "referee" : "");
    fprintf(out, columns, "enemy", "win rate", "by match", "mean", "sd", "a game", againstRandom ? "check p" : "");
    bool anyUndecided = false;
    const std::vector<std::string> fullLabels = sideNames(plan.enemies).labels;
    const std::vector<std::string> rowLabels = distinctWithin(fullLabels, NAME_WIDTH);
    for (const PairingTally &tally : tallies) {
        const PairingFigures f = figuresOf(plan, tally);
        anyUndecided = anyUndecided || tally.undecidedGames > 0;
        char mean[16], sd[16], attempts[16];
        snprintf(mean, sizeof mean, "%.2f", f.meanRoundWins);
        snprintf(sd, sizeof sd, "%.2f", f.sdRoundWins);
        snprintf(attempts, sizeof attempts, "%.3f", f.attemptsPerGame);
        const bool decided = tally.games > 0;
        if (tally.matches == 0) {
            fprintf(out, "%-19s %8s\n", rowLabels[static_cast<size_t>(tally.enemy)].c_str(), "not played");
            continue;
        }
        fprintf(out, columns, rowLabels[static_cast<size_t>(tally.enemy)].c_str(),
                decided ? percent(f.cell.rate).c_str() : "--",
                decided ? intervalText(f.cell).c_str() : "", mean, sd, attempts,
                f.fitApplies ? pValueText(f.fit.valid ? f.fit.pValue : NAN).c_str() : "");
    }
    if (againstRandom) {
        char mean[16], sd[16];
        snprintf(mean, sizeof mean, "%.2f", plan.form.gamesPerRound * 0.5);
        snprintf(sd, sizeof sd, "%.2f", sqrt(plan.form.gamesPerRound * 0.25));
        fprintf(out, "%-19s %8s  %-15s %6s %6s %9s\n", "expected vs random", percent(0.5).c_str(), "", mean, sd,
                "1.500");
    }

    printLegend(out, plan, rowLabels, sideNames(plan.players).labels, 80);

    fprintf(out, "\nThe interval is the rate give or take Student's t on matches - 1 degrees\n"
                 "of freedom times its standard error from the spread of the matches' win\n"
                 "rates, so that the match, not the game, is the unit of independence; with\n"
                 "no spread it is the rate itself, and one match shows no spread to read.\n"
                 "The sd is the sample standard deviation of the per-round enemy wins.\n");
    if (againstRandom)
        fprintf(out, "The referee check is a chi-square test of the per-round wins against\n"
                     "Binomial(%d, 1/2): a check of the referee and the generator against the\n"
                     "random player, which every enemy must meet; it says nothing of the enemy.\n",
                plan.form.gamesPerRound);
    if (anyUndecided) {
        fprintf(out, "\nGames still drawn after %d attempts, undecided:\n", plan.form.drawCap);
        for (const PairingTally &tally : tallies) {
            if (tally.undecidedGames > 0)
                fprintf(out, "  %-19s %lld\n", fullLabels[static_cast<size_t>(tally.enemy)].c_str(),
                        static_cast<long long>(tally.undecidedGames));
        }
    }

    printForfeits(out, plan, tallies);
    printEnemyHands(out, plan, tallies, rowLabels);

    const int columnCount = plan.form.gamesPerRound + 1;
    if (columnCount > MAX_HISTOGRAM_COLUMNS)
        return;
    // One scale for every line, so that the lines compare with each other.
    std::vector<double> expected(static_cast<size_t>(columnCount));
    double peak = 0.0;
    for (int wins = 0; wins < columnCount; ++wins) {
        expected[static_cast<size_t>(wins)] = fairWinsProbability(wins, plan.form.gamesPerRound);
        peak = fmax(peak, expected[static_cast<size_t>(wins)]);
    }
    std::vector<std::vector<double>> observed;
    for (const PairingTally &tally : tallies) {
        std::vector<double> shares(static_cast<size_t>(columnCount));
        for (int wins = 0; wins < columnCount; ++wins) {
            shares[static_cast<size_t>(wins)] =
                tally.rounds > 0 ? static_cast<double>(tally.roundsWithWins[static_cast<size_t>(wins)]) /
                                       static_cast<double>(tally.rounds)
                                 : 0.0;
            peak = fmax(peak, shares[static_cast<size_t>(wins)]);
        }
        observed.push_back(shares);
    }
    std::string scale;
    for (int wins = 0; wins < columnCount; wins += 5) {
        char mark[8];
        snprintf(mark, sizeof mark, "%-5d", wins);
        scale += mark;
    }
    while (!scale.empty() && scale.back() == ' ')
        scale.pop_back();
    fprintf(out, "\nEnemy wins a round, 0 to %d, all on one scale:\n%-19s %s\n", plan.form.gamesPerRound, "",
            scale.c_str());
    if (againstRandom)
        fprintf(out, "%-19s %s\n", "Binomial(n, 1/2)", sparkline(expected, peak).c_str());
    for (size_t t = 0; t < tallies.size(); ++t)
        fprintf(out, "%-19s %s\n",
                rowLabels[static_cast<size_t>(tallies[t].enemy)].c_str(), sparkline(observed[t], peak).c_str());
}
