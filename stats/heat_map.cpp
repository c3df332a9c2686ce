// The cross-table as a picture: a square a pairing, coloured from lost
// (red) through even (pale) to won (green), its rate and verdict in it.

#include <math.h>

#include "stats/pairing_figures.h"
#include "stats/report.h"
#include "stats/text_cells.h"

static const int CELL_W = 64;
static const int CELL_H = 30;
static const int LEFT = 170;  // room for the enemies' names
static const int TOP = 150;  // room for the players' names, written slanting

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

// Red at 0, a pale grey at one half, green at 1.
static std::string rateColour(double rate)
{
    static const double LOST[3] = {215, 48, 39};
    static const double EVEN[3] = {240, 240, 240};
    static const double WON[3] = {26, 152, 80};
    const double *from = rate < 0.5 ? LOST : EVEN;
    const double *to = rate < 0.5 ? EVEN : WON;
    const double t = rate < 0.5 ? rate / 0.5 : (rate - 0.5) / 0.5;
    char colour[16];
    snprintf(colour, sizeof colour, "#%02x%02x%02x", static_cast<int>(lround(from[0] + (to[0] - from[0]) * t)),
             static_cast<int>(lround(from[1] + (to[1] - from[1]) * t)),
             static_cast<int>(lround(from[2] + (to[2] - from[2]) * t)));
    return colour;
}

void writeHeatMap(FILE *out, Adjustment adjust, const RunPlan &plan, const std::vector<PairingTally> &tallies)
{
    const TableFigures table = tableFiguresOf(plan, tallies, adjust);
    const int columns = static_cast<int>(plan.players.size());
    const int rows = static_cast<int>(plan.enemies.size());
    const int width = LEFT + columns * CELL_W + 20;
    const int keyTop = TOP + rows * CELL_H + 40;
    const int height = keyTop + 60;
    fprintf(out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
            "font-family=\"sans-serif\" font-size=\"12\">\n"
            "<rect width=\"%d\" height=\"%d\" fill=\"white\"/>\n"
            "<text x=\"10\" y=\"22\" font-size=\"15\" font-weight=\"bold\">janken-stats: the enemy's win "
            "rate, each enemy (row) against each player (column)</text>\n"
            "<text x=\"10\" y=\"40\">%s of %s of %s a pairing, seed %lu; + wins, - loses, = neither "
            "shown at 95%% (by match), %s; u: undecided games</text>\n",
            width, height, width, height, width, height, counted(plan.matches, "match", "matches").c_str(),
            counted(plan.rounds, "round", "rounds").c_str(), counted(plan.games, "game", "games").c_str(),
            static_cast<unsigned long>(plan.seed),
            adjust == AdjustHolm ? ("Holm-adjusted over " + counted(table.family, "cell", "cells")).c_str()
                                 : "each cell alone");
    for (int p = 0; p < columns; ++p) {
        const int x = LEFT + p * CELL_W + CELL_W / 2;
        fprintf(out, "<text x=\"%d\" y=\"%d\" transform=\"rotate(-45 %d %d)\">%s</text>\n", x, TOP - 8, x,
                TOP - 8, xmlText(plan.players[static_cast<size_t>(p)].name).c_str());
    }
    for (int e = 0; e < rows; ++e) {
        fprintf(out, "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">%s</text>\n", LEFT - 8,
                TOP + e * CELL_H + CELL_H / 2 + 4, xmlText(plan.enemies[static_cast<size_t>(e)].label()).c_str());
    }
    for (size_t i = 0; i < tallies.size(); ++i) {
        const PairingTally &tally = tallies[i];
        const PairingFigures &f = table.pairings[i];
        const int x = LEFT + tally.player * CELL_W;
        const int y = TOP + tally.enemy * CELL_H;
        const bool decided = tally.games > 0;
        char label[48];
        if (decided)
            snprintf(label, sizeof label, "%.1f%c", 100.0 * f.winRate.rate, verdictMark(f.verdict));
        else
            snprintf(label, sizeof label, "--");
        std::string text = label;
        if (tally.undecidedGames > 0)
            text += " u" + compactCount(tally.undecidedGames);
        fprintf(out,
                "<g class=\"cell\" data-enemy=\"%s\" data-player=\"%s\" data-verdict=\"%s\">"
                "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\" stroke=\"white\"/>"
                "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">%s</text></g>\n",
                xmlText(plan.enemies[static_cast<size_t>(tally.enemy)].name).c_str(),
                xmlText(plan.players[static_cast<size_t>(tally.player)].name).c_str(), verdictName(f.verdict), x,
                y, CELL_W, CELL_H, decided ? rateColour(f.winRate.rate).c_str() : "#bbbbbb", x + CELL_W / 2,
                y + CELL_H / 2 + 4, xmlText(text).c_str());
    }
    // The key: the colours from 0% to 100% in steps of a tenth.
    fprintf(out, "<text x=\"%d\" y=\"%d\">colour key, the enemy's win rate:</text>\n", LEFT, keyTop - 8);
    for (int step = 0; step <= 10; ++step) {
        const int x = LEFT + step * 30;
        fprintf(out,
                "<rect class=\"key\" x=\"%d\" y=\"%d\" width=\"30\" height=\"16\" fill=\"%s\"/>"
                "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" font-size=\"10\">%d%%</text>\n",
                x, keyTop, rateColour(step / 10.0).c_str(), x + 15, keyTop + 30, step * 10);
    }
    fprintf(out, "</svg>\n");
}
