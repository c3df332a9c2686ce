// Every enemy against every player: a cell a pairing, in blocks of players
// that fit the terminal's width, and the enemies ranked by their mean over
// the field.

#include <algorithm>

#include "stats/form_text.h"
#include "stats/population_table.h"
#include "stats/ranking.h"
#include "stats/ratings_table.h"
#include "stats/report.h"
#include "stats/text_cells.h"

// The columns of the table and the ranking given to an enemy's label. The row labels are cut to
// this width before printing, since "%-*s" pads a short text but never shortens a long one.
static const int NAME_WIDTH = 19;
// One cell takes 11 columns for its text and one for the space before the next cell.
static const int CELL_WIDTH = 12;
// The block's header prints each name with a space on either side, so a name of at most 10
// characters fills the same 12 columns as the cells below it.
static const size_t SHORT_NAME_WIDTH = CELL_WIDTH - 2;

// A player's name short enough for a column: as it is when it fits, else
// the initials of its words, or "rec" and a number for a recorded file;
// names still alike get a number.
static std::vector<std::string> shortNames(const std::vector<Contender> &players,
                                           const std::vector<std::string> &labels)
{
    // One name is pushed for each player, in the plan's order, because the callers look names up
    // by player index.
    std::vector<std::string> names;
    // Counts the recorded players alone, in order of appearance, so the first is "rec1" wherever
    // it stands among the others.
    int recorded = 0;
    for (size_t p = 0; p < players.size(); ++p) {
        std::string name = labels[p];
        if (players[p].kind == StrategyRecorded)
            name = "rec" + std::to_string(++recorded);
        else if (name.size() > SHORT_NAME_WIDTH) {
            std::string initials;
            bool wordStart = true;
            for (char c : name) {
                // A hyphen starts a new word and is itself dropped: "beat-last-move" has 14
                // characters, too many for 10, and becomes "blm". Two hyphens in a row add no
                // initial.
                if (wordStart && c != '-')
                    initials += c;
                wordStart = c == '-';
            }
            name = initials;
        }
        names.push_back(name);
    }
    // Initials can collide, as "beat-last-move" and "beat-long-mix" both give "blm", so the whole
    // list is made distinct together, after every name has been shortened.
    return distinctWithin(names, SHORT_NAME_WIDTH);
}

static std::string cellText(const MatchForm *form, const PairingTally &tally, const PairingFigures &f)
{
    // Six characters, as wide as a five-column figure with its mark, so the dashes line up with
    // the figures of other rows.
    std::string cell = "   -- ";
    const bool shown = cellHasFigure(form, tally);
    // A score per 1000 throws can need six characters, as "-288.4" does. The other forms fit five
    // in most cells, as "85.7" or "-54" do.
    if (shown)
        cell = cellFigure(form, f.cell.rate, form->kind == FormThrows ? 6 : 5) + verdictMark(f.verdict);
    // The star belongs to a figure, so a cell of dashes goes without it even when its spread is
    // SpreadNone.
    if (shown && f.cell.spread == SpreadNone)
        cell += "*";
    // Added with or without a figure: a pairing whose games all stayed undecided still shows how
    // many there were.
    if (tally.undecidedGames > 0)
        cell += "u" + compactCount(tally.undecidedGames);
    return cell;
}

// The line under an enemy's rank: the field's best cell against it.
static std::string lowestCellText(const RunPlan &plan, const TableFigures &figures, const EnemyStanding &standing,
                                  const std::vector<std::string> &names)
{
    // Must come before the index below, which has a meaning only when the standing names a lowest
    // player.
    if (!standing.hasLowest)
        return "no cell with a decisive game";
    // Pairings are stored enemy by enemy: with 8 players, enemy 2 against player 3 is at 2 * 8 + 3
    // = 19. The table and the ranking's shade use the same rule.
    const size_t index = standing.enemy * plan.players.size() + standing.lowestPlayer;
    const PairingFigures &f = figures.pairings[index];
    char text[128];
    const MatchForm *form = &plan.form;
    // No width is passed here, so the figure comes without padding and sits cleanly inside a
    // sentence.
    const std::string figure = cellFigure(form, f.cell.rate) + verdictMark(f.verdict);
    const std::string interval = cellIntervalText(form, f.cell.interval);
    // The cell is named in both cases. Only an exploited enemy is said to lose to that player;
    // otherwise the lowest cell is given as a plain figure.
    if (standing.exploited)
        snprintf(text, sizeof text, "exploited by %s: %s (%s)", names[standing.lowestPlayer].c_str(),
                 figure.c_str(), interval.c_str());
    else
        snprintf(text, sizeof text, "none shown to exploit it; lowest: %s against %s (%s)", figure.c_str(),
                 names[standing.lowestPlayer].c_str(), interval.c_str());
    return text;
}

static void printMarksNote(FILE *out, const MatchForm *form, const TableFigures &figures, size_t width)
{
    // The family is the number of cells the adjustment counts, which can be smaller than the table
    // when some cells have nothing to test.
    const std::string cells = counted(figures.family, "cell", "cells");
    // A cell of draws alone has nothing to test.
    const char *tested = hasFixedThrows(form) ? "a throw won or lost" : "a decisive game";
    const std::string note =
        figures.adjust == AdjustHolm
            ? formattedText("The marks are Holm-adjusted over the table's %s with %s: the chance of "
                            "any false + or - among them is at most 5%%. Each cell alone at 95%% (--adjust none) "
                            "would mark about one in twenty truly even cells.\n",
                            cells.c_str(), tested)
            : formattedText("The marks are each cell's alone at 95%% (--adjust none): of the table's %s with "
                            "%s, about one in twenty truly even ones is marked by chance.\n",
                            cells.c_str(), tested);
    fputs(("\n" + wrappedParagraphs(note, width)).c_str(), out);
}

// The line under an enemy's rank, wrapped under it, each line's words in
// the colour of the cell it names.
static void printUnderRank(FILE *out, const std::string &text, Verdict shade, bool color, size_t width)
{
    // The ranking's rows start with "%5s" and two spaces, 7 columns, so the text begins right
    // under the enemy's name. Wrapped lines go two columns further in.
    static const size_t INDENT = 7;
    // The line end added here matters to the loop: without one after the last line, find would
    // return npos, and end + 1 would wrap round to 0 and start over.
    const std::string lines = wrappedParagraphs(std::string(INDENT, ' ') + text + "\n", width, INDENT + 2);
    for (size_t start = 0; start < lines.size();) {
        const size_t end = lines.find('\n', start);
        // The indent is split off and printed plain, so that the colour covers the words alone.
        const size_t words = lines.find_first_not_of(' ', start);
        fprintf(out, "%s%s\n", lines.substr(start, words - start).c_str(),
                coloured(lines.substr(words, end - words), shade, color).c_str());
        start = end + 1;
    }
}

static void printRanking(FILE *out, bool color, size_t width, const RunPlan &plan,
                         const std::vector<PairingTally> &tallies, const TableFigures &figures,
                         const std::vector<std::string> &rowLabels, const std::vector<std::string> &names)
{
    // The standings come in the order to print. Each carries its enemy's index in the plan, which
    // is what labels and pairings are looked up by, not its place in this list.
    const std::vector<EnemyStanding> standings = rankEnemies(plan, tallies, figures);
    // A run without resamples (a shard's merge may be one) has no column
    // of intervals to show.
    bool anyResampled = false;
    // One enemy with an interval is enough to give the header its column and to print the closing
    // note. Rows without one leave the column blank.
    for (const EnemyStanding &standing : standings)
        anyResampled = anyResampled || (standing.played && standing.resampled);
    // The decisive form needs the longer text because its cells leave undecided games out while
    // the mean counts them, so the mean need not match the average of the cells shown.
    const std::string meaning =
        plan.form.kind == FormDecisive
            ? "Ranked by the field mean: the enemy's share of all its games against the field, an undecided game "
              "counting as half a win, so that every cell counts with all its games (the cells above count "
              "decisive games only).\n"
            : "Ranked by the field mean: the enemy's share of all its " + shareWords(&plan.form) + ".\n";
    fputs(("\n" + wrappedParagraphs(meaning, width)).c_str(), out);
    // The mean's column is 6 wide here, which equals the "%5.1f" and the percent sign of the rows
    // below.
    fprintf(out, "%5s  %-*s %6s%s\n", "rank", NAME_WIDTH, "enemy", "mean", anyResampled ? "  95% interval" : "");
    for (const EnemyStanding &standing : standings) {
        const std::string &name = rowLabels[standing.enemy];
        // An enemy without games keeps its row, with no rank and dashes for the mean, and skips
        // the line about its lowest cell.
        if (!standing.played) {
            fprintf(out, "%5s  %-*s %6s\n", "", NAME_WIDTH, name.c_str(), "--");
            continue;
        }
        char interval[48];
        // The bounds are fractions: 0.432 and 0.468 print as "43.2-46.8%". The text is built for
        // each played enemy but printed only for a resampled one.
        snprintf(interval, sizeof interval, "  %.1f-%.1f%%", 100.0 * standing.interval.low,
                 100.0 * standing.interval.high);
        fprintf(out, "%5s  %-*s %5.1f%%%s\n", rankRangeText(standing.ranks).c_str(), NAME_WIDTH, name.c_str(),
                100.0 * standing.mean, standing.resampled ? interval : "");
        const std::string lowest = lowestCellText(plan, figures, standing, names);
        // Stays even when there is no lowest cell, since there is then no pairing to take a
        // verdict from.
        Verdict shade = VerdictEven;
        if (standing.hasLowest)
            shade = figures.pairings[standing.enemy * plan.players.size() + standing.lowestPlayer].verdict;
        printUnderRank(out, lowest, shade, color, width);
    }
    if (anyResampled)
        fputs(("\n" + wrappedParagraphs(
                          formattedText("The mean's interval holds the middle 95%% of %d resamples of the matches: "
                                        "match i of every pairing is played at the same clock second, so each "
                                        "resample weighs match i of all pairings alike (a Poisson bootstrap whose "
                                        "weights follow from the seed). A range of ranks such as 8-10: the enemy's "
                                        "interval overlaps those of the enemies ranked there, which the run does "
                                        "not put in order; more matches narrow it. Under each enemy, the field's "
                                        "best cell against it with the cell's 95%% interval: it exploits the enemy "
                                        "only when its mark is a -.\n",
                                        plan.resamples),
                          width))
                  .c_str(),
              out);
}

void printCrossTable(FILE *out, bool color, Adjustment adjust, int width, const RunPlan &plan,
                     const std::vector<PairingTally> &tallies, const std::string &anchor)
{
    // At 80 columns, (80 - 19) / 12 gives 5 players a block. A narrow or negative width still
    // gives 1, which the loop over blocks needs in order to advance; the max is taken before the
    // cast, so a negative number never turns into a huge unsigned one.
    const size_t cellsABlock = static_cast<size_t>(std::max(1, (width - NAME_WIDTH) / CELL_WIDTH));
    const size_t players = plan.players.size();
    // The sentences wrap at this width, while the blocks of cells and the legend work from the
    // full one.
    const size_t prose = proseWidth(width);
    const std::string head = formattedText("%s of %s for each pairing;\ncells: %s.\n",
                                           counted(plan.matches, "match", "matches").c_str(),
                                           matchWords(&plan.form).c_str(), cellWords(&plan.form).c_str());
    // Only the decisive form explains "uN" and names a draw cap; the others are tested against a
    // score of 0 instead of one half.
    const std::string marks =
        plan.form.kind == FormDecisive
            ? formattedText("+ the enemy wins, - it loses, = neither shown: each cell's test of one half (by "
                            "match), allowing for the table's size as told below.\n"
                            "uN: N games undecided after %d draws.\n",
                            plan.form.drawCap)
            : std::string("+ the enemy wins, - it loses, = neither shown: each cell's test of a score of 0 (by "
                          "match), allowing for the table's size as told below.\n");
    fputs(wrappedParagraphs(head + repeatLines(plan) + marks, prose).c_str(), out);

    const SideNames enemyNames = sideNames(plan.enemies);
    const SideNames playerNames = sideNames(plan.players);
    // Cut to the name column and kept distinct, so that no two rows of the table or the ranking
    // read alike.
    const std::vector<std::string> rowLabels = distinctWithin(enemyNames.labels, NAME_WIDTH);
    const std::vector<std::string> names = shortNames(plan.players, playerNames.labels);
    // Worked out once and handed to the marks' note and the ranking, so that they speak of the
    // same verdicts as the cells. Its pairings run parallel to the tallies.
    const TableFigures table = tableFiguresOf(plan, tallies, adjust);
    const std::vector<PairingFigures> &figures = table.pairings;
    // With a single match this sentence takes the place of the star's explanation, which is
    // printed only when some cell has no spread.
    if (plan.matches == 1)
        fputs(wrappedParagraphs("One match shows no spread to read: every decided cell is even.\n", prose).c_str(),
              out);
    else if (std::any_of(figures.begin(), figures.end(),
                         [](const PairingFigures &f) { return f.cell.spread == SpreadNone; }))
        fputs(wrappedParagraphs(plan.form.kind == FormDecisive
                                    ? "*: every match at the same rate, no spread: the interval is the rate.\n"
                                    : "*: every match with the same score, no spread: the interval is the score.\n",
                                prose)
                  .c_str(),
              out);

    // Each block repeats the enemies' names beside its own players: 12 players at 5 a block print
    // as 5, 5 and 2.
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
                const std::string cell = cellText(&plan.form, tallies[index], figures[index]);
                // Right-aligns the cell in 11 columns: a text of 6 gets 5 spaces. The min keeps
                // the unsigned subtraction from wrapping when a cell is longer, which then gets no
                // padding. Padding comes before the colouring, so anything that adds is not
                // counted as width.
                const std::string padded = std::string(CELL_WIDTH - 1 - std::min<size_t>(cell.size(), CELL_WIDTH - 1), ' ') + cell;
                // The twelfth column is this space, left out after the block's last cell so that
                // lines do not end in a blank.
                fprintf(out, "%s%s", coloured(padded, figures[index].verdict, color).c_str(),
                        p + 1 < last ? " " : "");
            }
            fputc('\n', out);
        }
    }

    printLegend(out, plan, rowLabels, names, static_cast<size_t>(width));

    printMarksNote(out, &plan.form, table, prose);
    // A round robin's population ranks its strategies on both sides at once.
    if (!isRoundRobin(plan))
        printRanking(out, color, prose, plan, tallies, table, rowLabels, playerNames.labels);
    printStrategySections(out, plan, tallies, anchor, prose, false);
    printForfeits(out, prose, plan, tallies);
}
