// The cross-table as a picture: a square a pairing, coloured from lost
// (orange) through even (pale) to won (blue), its rate and verdict in it.

#include <math.h>
#include <string.h>

#include "stats/form_text.h"
#include "stats/pairing_figures.h"
#include "stats/ranking.h"
#include "stats/report.h"
#include "stats/text_cells.h"

static const char FONT_FAMILY[] = "DejaVu Sans, sans-serif";
static const double FONT_SIZE = 12;
static const double TITLE_SIZE = 15;
static const double KEY_FONT_SIZE = 10;
static const int MARGIN = 12;
static const int MIN_CELL_W = 64;
static const int CELL_H = 30;
static const int CELL_PADDING = 12;  // room inside a cell beside its label
static const int KEY_STEP_W = 36;
static const double SLANT = 0.70710678;  // sine and cosine of the labels' 45 degrees

// A text's width in pixels, rounded up from a per-character advance at
// least as wide as DejaVu Sans's (the font the map names first), so that a
// label sized by it fits whatever that font's exact metrics are.
static double textWidth(const std::string &text, double size, bool bold = false)
{
    double ems = 0.0;
    for (unsigned char c : text) {
        if ((c & 0xc0) == 0x80)
            continue;  // inside a UTF-8 character, counted at its first byte
        if (c >= 0x80 || c == 'm' || c == 'W' || c == '%' || c == '@')
            ems += 1.0;
        else if ((c >= 'A' && c <= 'Z') || c == 'w' || strchr("=+<>~#&", c) != nullptr)
            ems += 0.9;
        else if (strchr(" .,:;'!|ijlI", c) != nullptr)
            ems += 0.4;
        else
            ems += 0.7;
    }
    return ceil(ems * size * (bold ? 1.12 : 1.0));
}

static std::string xmlText(const std::string &text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

struct Colour {
    int red, green, blue;
};

// Orange at 0, a pale grey at one half, blue at 1: ends that differ in
// blue against yellow, which readers who confuse red with green still
// tell apart, as they would not the red and green of a traffic light.
static Colour rateColour(double rate)
{
    static const double LOST[3] = {179, 88, 6};
    static const double EVEN[3] = {245, 245, 245};
    static const double WON[3] = {33, 102, 172};
    const double *from = rate < 0.5 ? LOST : EVEN;
    const double *to = rate < 0.5 ? EVEN : WON;
    const double t = rate < 0.5 ? rate / 0.5 : (rate - 0.5) / 0.5;
    return {static_cast<int>(lround(from[0] + (to[0] - from[0]) * t)),
            static_cast<int>(lround(from[1] + (to[1] - from[1]) * t)),
            static_cast<int>(lround(from[2] + (to[2] - from[2]) * t))};
}

static std::string colourText(Colour colour)
{
    char text[16];
    snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

// WCAG's relative luminance of an sRGB colour.
static double luminance(Colour colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

// Black or white, whichever stands out more on `background`: one of them
// always reaches a contrast of 4.58:1, above the 4.5:1 that text of the
// cells' size needs.
static const char *textColourOn(Colour background)
{
    const double l = luminance(background);
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? "#000000" : "#ffffff";
}

// Where a cell lies from lost (0) to won (1): its rate, or a score from
// -1 to 1 moved onto that scale.
static double cellShade(const MatchForm *form, double figure)
{
    return hasFixedThrows(form) ? (figure + 1.0) / 2.0 : figure;
}

static std::string cellLabel(const MatchForm *form, const PairingTally &tally, const PairingFigures &f)
{
    std::string text = "--";
    if (tally.games > 0)
        text = cellFigure(form, f.cell.rate) + verdictMark(f.verdict);
    // As the table marks it: every match at the same rate or score.
    if (tally.games > 0 && f.cell.spread == SpreadNone)
        text += "*";
    if (tally.undecidedGames > 0)
        text += " u" + compactCount(tally.undecidedGames);
    return text;
}

// The rows in the ranking's order, each with its rank and the interval of
// its field mean, as the table shows them.
static std::vector<HeatMapRow> rankedRows(const RunPlan &plan, const std::vector<PairingTally> &tallies,
                                          const TableFigures &table)
{
    std::vector<HeatMapRow> rows;
    for (const EnemyStanding &standing : rankEnemies(plan, tallies, table)) {
        char note[96] = "";
        if (standing.played && standing.resampled)
            snprintf(note, sizeof note, "%s  %.1f%% (%.1f-%.1f%%)", rankRangeText(standing.ranks).c_str(),
                     100.0 * standing.mean, 100.0 * standing.interval.low, 100.0 * standing.interval.high);
        else if (standing.played)
            snprintf(note, sizeof note, "%s  %.1f%%", rankRangeText(standing.ranks).c_str(), 100.0 * standing.mean);
        rows.push_back(HeatMapRow{standing.enemy, note});
    }
    return rows;
}

void writeHeatMap(FILE *out, Adjustment adjust, const RunPlan &plan, const std::vector<PairingTally> &tallies,
                  const std::vector<HeatMapRow> &order)
{
    const TableFigures table = tableFiguresOf(plan, tallies, adjust);
    const std::vector<HeatMapRow> rows = order.empty() ? rankedRows(plan, tallies, table) : order;
    const size_t players = plan.players.size();
    const SideNames enemyNames = sideNames(plan.enemies);
    const SideNames playerNames = sideNames(plan.players);
    const std::vector<PairingFigures> &figures = table.pairings;
    std::vector<std::string> labels;
    for (size_t i = 0; i < tallies.size(); ++i)
        labels.push_back(cellLabel(&plan.form, tallies[i], figures[i]));

    char line[200];
    snprintf(line, sizeof line, "%s of %s a pairing, seed %lu", counted(plan.matches, "match", "matches").c_str(),
             matchWords(&plan.form).c_str(), static_cast<unsigned long>(plan.seed));
    const bool fixed = hasFixedThrows(&plan.form);
    const std::string figure = plan.form.kind == FormThrows   ? "The enemy's score per 1000 throws"
                               : plan.form.kind == FormKaggle ? "The enemy's net match wins per 100 matches"
                                                              : "The enemy's win rate";
    std::vector<std::string> heading = {
        figure + ", each enemy (row) against each player (column)",
        line,
        "+ the enemy wins, - loses, = neither shown at 95% (by match), " +
            (adjust == AdjustHolm ? "Holm-adjusted over " + counted(table.family, "cell", "cells")
                                  : std::string("each cell alone")) +
            (fixed ? "; *: every match with the same score" : "; *: every match at the same rate; uN: N games undecided"),
    };
    if (order.empty())
        heading.push_back("The rows in the ranking's order, each with its rank and its field mean (95% interval)");
    bool anyNote = false;
    for (const HeatMapRow &row : rows)
        anyNote = anyNote || !row.note.empty();
    const std::string notesHeader = anyNote ? "rank  field mean (95% interval)" : "";
    const std::string keyCaption = fixed ? "colour key, the enemy's score:" : "colour key, the enemy's win rate:";

    // Every size follows from the texts: the widest label of each kind.
    double rowLabelW = 0.0, noteW = textWidth(notesHeader, FONT_SIZE, true), cellW = MIN_CELL_W, rise = 0.0;
    for (const HeatMapRow &row : rows) {
        rowLabelW = fmax(rowLabelW, textWidth(enemyNames.labels[row.enemy], FONT_SIZE));
        noteW = fmax(noteW, textWidth(row.note, FONT_SIZE));
    }
    for (const std::string &label : labels)
        cellW = fmax(cellW, textWidth(label, FONT_SIZE) + CELL_PADDING);
    // A slanting label rises by its length and its height, times the slant.
    for (const std::string &name : playerNames.labels)
        rise = fmax(rise, (textWidth(name, FONT_SIZE) + FONT_SIZE) * SLANT);
    const int cellWidth = static_cast<int>(ceil(cellW));
    const int headingBottom = MARGIN + 26 + 18 * static_cast<int>(heading.size());
    const int gridLeft = MARGIN + static_cast<int>(rowLabelW) + 8;
    const int gridTop = headingBottom + static_cast<int>(ceil(rise)) + 8;
    const int gridRight = gridLeft + static_cast<int>(players) * cellWidth;
    const int gridBottom = gridTop + static_cast<int>(rows.size()) * CELL_H;
    const int keyTop = gridBottom + 40;
    const int keyLeft = MARGIN;
    double right = gridRight + (noteW > 0 ? 10 + noteW : 0);
    right = fmax(right, MARGIN + textWidth(heading[0], TITLE_SIZE, true));
    for (size_t i = 1; i < heading.size(); ++i)
        right = fmax(right, MARGIN + textWidth(heading[i], FONT_SIZE));
    right = fmax(right, keyLeft + textWidth(keyCaption, FONT_SIZE));
    right = fmax(right, keyLeft + 11 * KEY_STEP_W + KEY_STEP_W / 2.0);
    for (size_t p = 0; p < players; ++p) {
        const double x = gridLeft + static_cast<double>(p) * cellWidth + cellWidth / 2.0;
        right = fmax(right, x + (textWidth(playerNames.labels[p], FONT_SIZE) + FONT_SIZE / 3) * SLANT);
    }
    const int width = static_cast<int>(ceil(right)) + MARGIN;
    const int height = keyTop + 32 + MARGIN;

    fprintf(out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
            "font-family=\"%s\" font-size=\"%g\">\n"
            "<rect width=\"%d\" height=\"%d\" fill=\"white\"/>\n"
            "<text class=\"title\" x=\"%d\" y=\"%d\" font-size=\"%g\" font-weight=\"bold\">%s</text>\n",
            width, height, width, height, FONT_FAMILY, FONT_SIZE, width, height, MARGIN, MARGIN + 15, TITLE_SIZE,
            xmlText(heading[0]).c_str());
    for (size_t i = 1; i < heading.size(); ++i)
        fprintf(out, "<text class=\"title\" x=\"%d\" y=\"%d\">%s</text>\n", MARGIN, MARGIN + 20 + 18 * static_cast<int>(i),
                xmlText(heading[i]).c_str());
    for (size_t p = 0; p < players; ++p) {
        const int x = gridLeft + static_cast<int>(p) * cellWidth + cellWidth / 2;
        fprintf(out, "<text class=\"player\" x=\"%d\" y=\"%d\" transform=\"rotate(-45 %d %d)\">%s</text>\n", x,
                gridTop - 6, x, gridTop - 6, xmlText(playerNames.labels[p]).c_str());
    }
    // Over the notes, level with the grid's top, below the slanting names
    // that rise from the columns to its left.
    if (!notesHeader.empty())
        fprintf(out,
                "<text class=\"notes-header\" x=\"%d\" y=\"%d\" font-weight=\"bold\" xml:space=\"preserve\">%s"
                "</text>\n",
                gridRight + 10, gridTop - 6, xmlText(notesHeader).c_str());
    for (size_t r = 0; r < rows.size(); ++r) {
        const size_t e = rows[r].enemy;
        const int y = gridTop + static_cast<int>(r) * CELL_H;
        fprintf(out, "<text class=\"enemy\" x=\"%d\" y=\"%d\" text-anchor=\"end\">%s</text>\n", gridLeft - 8,
                y + CELL_H / 2 + 4, xmlText(enemyNames.labels[e]).c_str());
        if (!rows[r].note.empty())
            // Its spaces kept: they part the rank from the mean.
            fprintf(out, "<text class=\"note\" x=\"%d\" y=\"%d\" xml:space=\"preserve\">%s</text>\n", gridRight + 10,
                    y + CELL_H / 2 + 4,
                    xmlText(rows[r].note).c_str());
        for (size_t p = 0; p < players; ++p) {
            const size_t index = e * players + p;
            const PairingFigures &f = figures[index];
            const int x = gridLeft + static_cast<int>(p) * cellWidth;
            const Colour fill =
                tallies[index].games > 0 ? rateColour(cellShade(&plan.form, f.cell.rate)) : Colour{187, 187, 187};
            fprintf(out,
                    "<g class=\"cell\" data-enemy=\"%s\" data-player=\"%s\" data-verdict=\"%s\">"
                    "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\" stroke=\"white\"/>"
                    "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" fill=\"%s\">%s</text></g>\n",
                    xmlText(enemyNames.names[e]).c_str(), xmlText(playerNames.names[p]).c_str(),
                    verdictName(f.verdict), x, y, cellWidth, CELL_H, colourText(fill).c_str(), x + cellWidth / 2,
                    y + CELL_H / 2 + 4, textColourOn(fill), xmlText(labels[index]).c_str());
        }
    }
    // The key: the colours from 0% to 100% in steps of a tenth.
    fprintf(out, "<text class=\"key\" x=\"%d\" y=\"%d\">%s</text>\n", keyLeft, keyTop - 8, keyCaption.c_str());
    for (int step = 0; step <= 10; ++step) {
        const int x = keyLeft + step * KEY_STEP_W;
        fprintf(out,
                "<rect class=\"key\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"16\" fill=\"%s\"/>"
                "<text class=\"key\" x=\"%d\" y=\"%d\" text-anchor=\"middle\" font-size=\"%g\">%s</text>\n",
                x, keyTop, KEY_STEP_W, colourText(rateColour(step / 10.0)).c_str(), x + KEY_STEP_W / 2, keyTop + 30,
                KEY_FONT_SIZE,
                (fixed ? std::to_string(lround(cellScale(&plan.form) * (step / 5.0 - 1.0)))
                       : std::to_string(step * 10) + "%")
                    .c_str());
    }
    fprintf(out, "</svg>\n");
}
