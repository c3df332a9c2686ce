// The figures of every enemy against one player, in 80 columns or split
// into blocks of columns that fit a narrower width.

#include <math.h>

#include "stats/form_text.h"
#include "stats/report.h"
#include "stats/text_cells.h"

// The 19 is also written out in the `%-19s` formats and in the first column's width below, so they
// have to change together.
static const int NAME_WIDTH = 19;
// The histogram needs a column a win count beside the names.
static const int HISTOGRAM_MARGIN = NAME_WIDTH + 2;

// A table's column: its printf format for one cell, and the columns that
// takes, the space before it included.
struct Column {
    // Must take exactly one string, as every cell is passed as text. The padding is a minimum: a
    // longer cell is not cut but pushes the rest of its row to the right.
    const char *format;
    size_t width;
};

// Rows of cells under their columns (a row may stop short of the last
// ones), all in one block where they fit `width`, else in blocks of the
// first column and as many more as fit, one under the other.
static void printBlocks(FILE *out, const std::vector<Column> &columns, const std::vector<std::vector<std::string>> &rows,
                        size_t width)
{
    // Column 0 holds the names and is repeated at the start of each block, so the count begins at
    // 1.
    size_t first = 1;
    while (first < columns.size()) {
        // The first column of a block is taken whether it fits or not, so the loop always moves
        // on. With widths 19, 9, 19, 7, 7, 7 and a width of 50, the first block takes 19 + 9 + 19
        // = 47 and the second 19 + 7 + 7 + 7 = 40.
        size_t used = columns[0].width + columns[first].width;
        size_t end = first + 1;
        while (end < columns.size() && used + columns[end].width <= width)
            used += columns[end++].width;
        if (first > 1)
            fputc('\n', out);
        for (const std::vector<std::string> &row : rows) {
            // A row with no cell for this block is left out, so a "not played" row of two cells
            // appears in the first block only.
            if (row.size() <= first && first > 1)
                continue;
            fprintf(out, columns[0].format, row[0].c_str());
            for (size_t c = first; c < end && c < row.size(); ++c)
                fprintf(out, columns[c].format, row[c].c_str());
            fputc('\n', out);
        }
        first = end;
    }
}

// Takes a share from 0 to 1: 0.5 gives "50.000%". The longest, "100.000%", just fills an
// eight-column cell.
static std::string percent(double share)
{
    char text[32];
    snprintf(text, sizeof text, "%.3f%%", 100.0 * share);
    return text;
}

// The spread is tested first, because the bounds are printed only when there is one. A text such
// as "99.123-100.000%" is 15 characters, the width of its column.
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

static void printHeader(FILE *out, size_t width, const RunPlan &plan)
{
    // Only the first player is named, so the plan must have at least one.
    const Contender &player = plan.players[0];
    std::string whom;
    if (plan.enemies.size() == 1) {
        const Contender &enemy = plan.enemies[0];
        // Relies on the numbered enemy kinds lying together between these two; an enemy of another
        // kind goes by its label.
        whom = enemy.kind >= EnemyRandom && enemy.kind <= EnemyLeastTwo
                   ? "enemy type " + std::to_string(enemy.kind) + " (" + enemy.name + ")"
                   : "the enemy " + enemy.label();
    } else {
        whom = "each enemy";
    }
    const std::string against =
        player.kind == StrategyRandom ? "the uniformly random player" : "the player " + player.label();
    const std::string head =
        formattedText("%s of %s for %s,\nagainst %s.\n", counted(plan.matches, "match", "matches").c_str(),
                      matchWords(&plan.form).c_str(), whom.c_str(), against.c_str());
    fputs(wrappedParagraphs(head + repeatLines(plan), width).c_str(), out);
    fputc('\n', out);
}

// The hands each enemy showed in the rows played, every attempt counted
// but the balanced enemy's drawn ones.
static void printEnemyHands(FILE *out, size_t prose, const RunPlan &plan,
                            const std::vector<const PairingTally *> &played, const std::vector<std::string> &rowLabels)
{
    // Set when a row gets its asterisk, so that the footnote appears only if something refers to
    // it.
    bool anyBalanced = false;
    fprintf(out, "\nEnemy hands, %% of rock, scissors, paper:\n");
    for (const PairingTally *row : played) {
        const PairingTally &tally = *row;
        const PairingFigures f = figuresOf(plan, tally);
        anyBalanced = anyBalanced || f.countsDecisiveOnly;
        // The label is looked up by the enemy's index in the plan, not by the row's place in
        // `played`, so rows left out do not shift the names.
        fprintf(out, "%-19s %5.1f %5.1f %5.1f%s\n",
                rowLabels[static_cast<size_t>(tally.enemy)].c_str(), 100.0 * f.handShares[Rock], 100.0 * f.handShares[Scissors], 100.0 * f.handShares[Paper],
                f.countsDecisiveOnly ? " *" : "");
    }
    if (anyBalanced)
        fputs(wrappedParagraphs("* The balanced enemy's hands count its decisive games only; the others' count "
                                "every attempt, drawn ones included.\n",
                                prose, 2)
                  .c_str(),
              out);
}

// The rows played, the only ones with hands and rounds to show; the table
// says which were not.
static std::vector<const PairingTally *> playedRows(const std::vector<PairingTally> &tallies)
{
    // The pointers lead into the caller's vector, which must stay unchanged while they are in use.
    std::vector<const PairingTally *> played;
    for (const PairingTally &tally : tallies) {
        if (tally.matches > 0)
            played.push_back(&tally);
    }
    return played;
}

// A fixed-throw form's table: each enemy's mean score with its interval,
// and how its throws went.
static void printFixedThrowTable(FILE *out, size_t prose, const RunPlan &plan,
                                 const std::vector<PairingTally> &tallies)
{
    printHeader(out, prose, plan);
    const MatchForm *form = &plan.form;
    const bool kaggle = form->kind == FormKaggle;
    const std::vector<Column> columns = {{"%-19s", 19}, {" %8s", 9}, {"  %-17s", 19},
                                         {" %6s", 7},   {" %6s", 7}, {" %6s", 7}};
    // Both heading rows have a cell for every column, so each block printed gets its own headings.
    std::vector<std::vector<std::string>> rows = {
        {"", kaggle ? "net wins" : "score", "95% interval", "wins", "draws", "losses"},
        {"enemy", kaggle ? "a 100" : "a 1000", "by match", "%", "%", "%"},
    };
    // The labels are made for all enemies of the plan together and in its order, since
    // `tally.enemy` indexes them.
    const std::vector<std::string> rowLabels = distinctWithin(sideNames(plan.enemies).labels, NAME_WIDTH);
    for (const PairingTally &tally : tallies) {
        const std::string &label = rowLabels[static_cast<size_t>(tally.enemy)];
        // Goes before the figures, as the shares below divide by the number of matches.
        if (tally.matches == 0) {
            rows.push_back({label, "not played"});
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
        // A kaggle match scores 1, 0 or -1, so the squares add up to the matches not tied and the
        // scores to wins less losses. Of 10 matches with 5 wins, 2 ties and 3 losses, squares are
        // 8 and scores 2: (8 + 2) / 2 = 5 wins, 10 - 8 = 2 ties, (8 - 2) / 2 = 3 losses.
        const double shares[3] = {kaggle ? (sums.squares + sums.scores) / 2.0 / matches : f.throwShares[0],
                                  kaggle ? (matches - sums.squares) / matches : f.throwShares[1],
                                  kaggle ? (sums.squares - sums.scores) / 2.0 / matches : f.throwShares[2]};
        snprintf(wins, sizeof wins, "%.1f", 100.0 * shares[0]);
        snprintf(draws, sizeof draws, "%.1f", 100.0 * shares[1]);
        snprintf(losses, sizeof losses, "%.1f", 100.0 * shares[2]);
        rows.push_back({label, cellFigure(form, f.cell.rate), interval, wins, draws, losses});
    }
    // The table may use one column more than the wrapped text around it.
    printBlocks(out, columns, rows, prose + 1);
    printLegend(out, plan, rowLabels, sideNames(plan.players).labels, prose + 1);
    const std::string how =
        kaggle ? formattedText("A match of %d throws is the enemy's win when it won %d throws or more than it lost, "
                               "its loss the other way round, a tie otherwise; the columns count matches. ",
                               throwsOf(form), KAGGLE_WIN_MARGIN)
               : formattedText("A match's score is the enemy's wins less its losses over its %d throws, a draw "
                               "one of them; the columns count throws. ",
                               throwsOf(form));
    fputs(("\n" + wrappedParagraphs(how + "The interval is the mean score give or take Student's t on matches - 1 "
                                          "degrees of freedom times its standard error from the spread of the "
                                          "matches' scores, so that the match is the unit of independence.\n",
                                    prose))
              .c_str(),
          out);
    // Forfeits are handled even if no match was played, since they may be why; the hands need at
    // least one match.
    printForfeits(out, prose, plan, tallies);
    const std::vector<const PairingTally *> played = playedRows(tallies);
    if (!played.empty())
        printEnemyHands(out, prose, plan, played, rowLabels);
}

// Prints one row a tally, in the order given, then the notes, and last the hands and the
// histogram. Forms with a fixed number of throws branch off at once, as they have no rounds to
// show.
void printJudgeTable(FILE *out, int width, const RunPlan &plan, const std::vector<PairingTally> &tallies)
{
    const size_t prose = proseWidth(width);
    if (hasFixedThrows(&plan.form)) {
        printFixedThrowTable(out, prose, plan, tallies);
        return;
    }
    printHeader(out, prose, plan);
    const bool againstRandom = plan.players[0].kind == StrategyRandom;
    // The widths add up to 79, so the table stays in one block when `prose` is at least 78.
    const std::vector<Column> columns = {{"%-19s", 19}, {" %8s", 9}, {"  %-15s", 17}, {" %6s", 7},
                                         {" %6s", 7},   {" %9s", 10}, {" %9s", 10}};
    std::vector<std::vector<std::string>> rows = {
        {"", "enemy", "95% interval", "wins a", "round", "attempts", againstRandom ? "referee" : ""},
        {"enemy", "win rate", "by match", "mean", "sd", "a game", againstRandom ? "check p" : ""},
    };
    bool anyUndecided = false;
    const std::vector<std::string> fullLabels = sideNames(plan.enemies).labels;
    const std::vector<std::string> rowLabels = distinctWithin(fullLabels, NAME_WIDTH);
    for (const PairingTally &tally : tallies) {
        const PairingFigures f = figuresOf(plan, tally);
        // Noted for every tally, ahead of the skip for unplayed rows, to decide whether the list
        // of undecided games is printed.
        anyUndecided = anyUndecided || tally.undecidedGames > 0;
        char mean[16], sd[16], attempts[16];
        snprintf(mean, sizeof mean, "%.2f", f.meanRoundWins);
        snprintf(sd, sizeof sd, "%.2f", f.sdRoundWins);
        snprintf(attempts, sizeof attempts, "%.3f", f.attemptsPerGame);
        // Undecided games are not counted in `games`, so a pairing can have matches and still no
        // rate. It then shows "--" and an empty interval.
        const bool decided = tally.games > 0;
        if (tally.matches == 0) {
            rows.push_back({rowLabels[static_cast<size_t>(tally.enemy)], "not played"});
            continue;
        }
        // A check that applies but gave no valid result is passed on as NAN, while one that does
        // not apply leaves its cell empty.
        rows.push_back({rowLabels[static_cast<size_t>(tally.enemy)], decided ? percent(f.cell.rate) : "--",
                        decided ? intervalText(f.cell) : "", mean, sd, attempts,
                        f.fitApplies ? pValueText(f.fit.valid ? f.fit.pValue : NAN) : ""});
    }
    // The mean and standard deviation of a binomial count with p = 1/2: for 20 games a round,
    // 10.00 and sqrt(5) = 2.24.
    if (againstRandom) {
        char mean[16], sd[16];
        snprintf(mean, sizeof mean, "%.2f", plan.form.gamesPerRound * 0.5);
        snprintf(sd, sizeof sd, "%.2f", sqrt(plan.form.gamesPerRound * 0.25));
        // Two uniformly random hands draw one time in three, so a game takes 1 / (2/3) = 1.5
        // attempts on average. The row ends here and has no cell under the referee check.
        rows.push_back({"expected vs random", percent(0.5), "", mean, sd, "1.500"});
    }
    printBlocks(out, columns, rows, prose + 1);

    printLegend(out, plan, rowLabels, sideNames(plan.players).labels, prose + 1);

    fputs(("\n" + wrappedParagraphs("The interval is the rate give or take Student's t on matches - 1 degrees of "
                                    "freedom times its standard error from the spread of the matches' win rates, "
                                    "so that the match, not the game, is the unit of independence; with no spread "
                                    "it is the rate itself, and one match shows no spread to read. The sd is the "
                                    "sample standard deviation of the per-round enemy wins.\n",
                                    prose))
              .c_str(),
          out);
    if (againstRandom)
        fputs(wrappedParagraphs(formattedText("The referee check is a chi-square test of the per-round wins "
                                              "against Binomial(%d, 1/2): a check of the referee and the generator "
                                              "against the random player, which every enemy must meet; it says "
                                              "nothing of the enemy.\n",
                                              plan.form.gamesPerRound),
                                prose)
                  .c_str(),
              out);
    // The full labels are used here, because nothing stands to the right but the count and a long
    // name only moves that.
    if (anyUndecided) {
        fprintf(out, "\nGames still drawn after %d attempts, undecided:\n", plan.form.drawCap);
        for (const PairingTally &tally : tallies) {
            if (tally.undecidedGames > 0)
                fprintf(out, "  %-19s %lld\n", fullLabels[static_cast<size_t>(tally.enemy)].c_str(),
                        static_cast<long long>(tally.undecidedGames));
        }
    }

    printForfeits(out, prose, plan, tallies);

    const std::vector<const PairingTally *> played = playedRows(tallies);
    // With nothing played there are neither hands nor rounds to draw.
    if (played.empty())
        return;
    printEnemyHands(out, prose, plan, played, rowLabels);

    // A round of n games can end with 0 to n wins, hence one column more than games. With `prose`
    // at 79, 80 - 21 = 59 columns are left, enough for 58 games; longer rounds get no histogram.
    // The cast keeps the subtraction signed, so that a narrow width goes below zero instead of
    // wrapping round.
    const int columnCount = plan.form.gamesPerRound + 1;
    if (columnCount > static_cast<int>(prose) + 1 - HISTOGRAM_MARGIN)
        return;
    // One scale for every line, so that the lines compare with each other.
    std::vector<double> expected(static_cast<size_t>(columnCount));
    // The fair distribution counts towards the peak even when its line is not printed, so the
    // scale never tops out below it.
    double peak = 0.0;
    for (int wins = 0; wins < columnCount; ++wins) {
        expected[static_cast<size_t>(wins)] = fairWinsProbability(wins, plan.form.gamesPerRound);
        peak = fmax(peak, expected[static_cast<size_t>(wins)]);
    }
    // Runs parallel to `played`: the same index gives a row's tally and its shares.
    std::vector<std::vector<double>> observed;
    for (const PairingTally *row : played) {
        const PairingTally &tally = *row;
        std::vector<double> shares(static_cast<size_t>(columnCount));
        for (int wins = 0; wins < columnCount; ++wins) {
            // Shares of rounds, not counts, so that enemies with different numbers of rounds can
            // be compared. With no rounds the line is all zeros.
            shares[static_cast<size_t>(wins)] =
                tally.rounds > 0 ? static_cast<double>(tally.roundsWithWins[static_cast<size_t>(wins)]) /
                                       static_cast<double>(tally.rounds)
                                 : 0.0;
            peak = fmax(peak, shares[static_cast<size_t>(wins)]);
        }
        observed.push_back(shares);
    }
    std::string scale;
    // Each mark is padded to five columns, so a number starts right above the column of its own
    // win count: for 12 games the line is "0    5    10".
    for (int wins = 0; wins < columnCount; wins += 5) {
        char mark[8];
        snprintf(mark, sizeof mark, "%-5d", wins);
        scale += mark;
    }
    // Drops the padding after the last mark, which would otherwise end the line in spaces.
    while (!scale.empty() && scale.back() == ' ')
        scale.pop_back();
    fprintf(out, "\nEnemy wins a round, 0 to %d, all on one scale:\n%-19s %s\n", plan.form.gamesPerRound, "",
            scale.c_str());
    if (againstRandom)
        fprintf(out, "%-19s %s\n", "Binomial(n, 1/2)", sparkline(expected, peak).c_str());
    for (size_t t = 0; t < played.size(); ++t)
        fprintf(out, "%-19s %s\n", rowLabels[static_cast<size_t>(played[t]->enemy)].c_str(),
                sparkline(observed[t], peak).c_str());
}
