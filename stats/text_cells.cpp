#include "stats/text_cells.h"

#include <math.h>
#include <stdio.h>

std::string pValueText(double p)
{
    if (!isfinite(p))
        return "n/a";
    if (p < 1e-6)
        return "<1e-6";
    char text[32];
    snprintf(text, sizeof text, "%.2g", p);
    return text;
}

std::string compactCount(int64_t count)
{
    char text[32];
    if (count < 1000)
        snprintf(text, sizeof text, "%lld", static_cast<long long>(count));
    else if (count < 1000000)
        snprintf(text, sizeof text, "%lldk", static_cast<long long>(count / 1000));
    else
        snprintf(text, sizeof text, "%lldM", static_cast<long long>(count / 1000000));
    return text;
}

std::string counted(int64_t count, const char *one, const char *many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string sparkline(const std::vector<double> &shares, double peak)
{
    static const char *const LEVELS[] = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
    std::string line;
    for (double value : shares) {
        int level = 0;
        if (peak > 0.0) {
            level = static_cast<int>(value / peak * 8.0 + 0.5);
            level = level > 8 ? 8 : level;
        }
        line += LEVELS[level];
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

char verdictMark(Verdict verdict)
{
    switch (verdict) {
    case VerdictWins:
        return '+';
    case VerdictLoses:
        return '-';
    case VerdictEven:
        return '=';
    default:
        return ' ';
    }
}

std::string coloured(const std::string &text, Verdict verdict, bool color)
{
    if (!color || (verdict != VerdictWins && verdict != VerdictLoses))
        return text;
    return std::string(verdict == VerdictWins ? "\033[32m" : "\033[31m") + text + "\033[0m";
}

std::string repeatLines(const RunPlan &plan)
{
    char text[160];
    snprintf(text, sizeof text,
             "Match i is played at clock second mix(mix(S) + i), S = %lu;\nrepeat with --seed %lu --matches %lld.\n",
             static_cast<unsigned long>(plan.seed), static_cast<unsigned long>(plan.seed),
             static_cast<long long>(plan.matches));
    return text;
}
