#include "stats/report.h"

#include <math.h>
#include <string.h>

#include "stats/statistics.h"

// janken's report line, in UTF-8.
static const char REPLAY_LINE_FORMAT[] = "敵が勝利した回数\t：%d\n";

static const char *const TYPE_NAMES[ENEMY_TYPE_COUNT] = {
    "random", "counter-favourite", "balanced", "shuffled", "least-two",
};

// What every enemy should come to against a uniformly random player.
static const double FAIR_WIN_RATE = 0.5;
static const double FAIR_ATTEMPTS_PER_GAME = 1.5;

const char *enemyTypeName(int32_t enemyType)
{
    if (enemyType < 1 || enemyType > ENEMY_TYPE_COUNT)
        return "unknown";
    return TYPE_NAMES[enemyType - 1];
}

static double share(int64_t part, int64_t whole)
{
    return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

// The figures of one type that every format prints, worked out once.
struct TypeFigures {
    double winRate;
    Interval interval;
    double meanWins;
    double sdWins;
    double attemptsPerGame;
    double handShares[HAND_COUNT];
    Fit fit;
};

static TypeFigures figuresOf(const TypeTally *tally)
{
    TypeFigures figures;
    figures.winRate = share(tally->enemyWins, tally->games);
    figures.interval = wilsonInterval(tally->enemyWins, tally->games, Z_95);
    figures.meanWins = meanRoundWins(tally);
    figures.sdWins = sdRoundWins(tally);
    figures.attemptsPerGame = share(tally->attempts, tally->games);
    const int64_t hands = tally->enemyHands[Rock] + tally->enemyHands[Scissors] + tally->enemyHands[Paper];
    for (int hand = 0; hand < HAND_COUNT; ++hand)
        figures.handShares[hand] = share(tally->enemyHands[hand], hands);
    figures.fit = fitToFairCoin(tally);
    return figures;
}

void drawSparkline(const double shares[ROUND_WIN_COUNTS], double peak, char *line)
{
    static const char *const LEVELS[] = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
    line[0] = '\0';
    for (int wins = 0; wins < ROUND_WIN_COUNTS; ++wins) {
        int level = 0;
        if (peak > 0.0) {
            level = static_cast<int>(shares[wins] / peak * 8.0 + 0.5);
            level = level > 8 ? 8 : level;
        }
        strcat(line, LEVELS[level]);
    }
    size_t length = strlen(line);
    while (length > 0 && line[length - 1] == ' ')
        line[--length] = '\0';
}

static void printHistograms(FILE *out, const StatsRun *run)
{
    double expected[ROUND_WIN_COUNTS];
    double peak = 0.0;
    for (int wins = 0; wins < ROUND_WIN_COUNTS; ++wins) {
        expected[wins] = fairRoundWinsProbability(wins);
        peak = expected[wins] > peak ? expected[wins] : peak;
    }
    fprintf(out, "\nEnemy wins a round, 0 to 30: each type's rounds, then Binomial(30, 1/2).\n");
    fprintf(out, "%-21s %s\n", "", "0    5    10   15   20   25   30");
    char line[3 * ROUND_WIN_COUNTS + 1];
    for (int t = 0; t < run->typeCount; ++t) {
        const TypeTally *tally = &run->tallies[t];
        double observed[ROUND_WIN_COUNTS];
        double typePeak = peak;
        for (int wins = 0; wins < ROUND_WIN_COUNTS; ++wins) {
            observed[wins] = share(tally->roundsWithWins[wins], tally->rounds);
            typePeak = observed[wins] > typePeak ? observed[wins] : typePeak;
        }
        drawSparkline(observed, typePeak, line);
        fprintf(out, "%d %-19s %s\n", tally->enemyType, enemyTypeName(tally->enemyType), line);
        drawSparkline(expected, typePeak, line);
        fprintf(out, "%-21s %s\n", "", line);
    }
}

static void printTable(FILE *out, const StatsRun *run)
{
    fprintf(out,
            "%lld matches of 10 rounds of 30 decisive games for each enemy type, against the\n"
            "uniformly random player, at clock seconds %lu to %lu\n"
            "(repeat with --seed %lu --matches %lld).\n\n",
            static_cast<long long>(run->matches), static_cast<unsigned long>(run->firstSecond),
            static_cast<unsigned long>(static_cast<uint32_t>(run->firstSecond + run->matches - 1)),
            static_cast<unsigned long>(run->firstSecond), static_cast<long long>(run->matches));
    const char *const headings = "%-21s %11s %9s %-16s %6s %5s %8s  %-15s %7s\n";
    fprintf(out, headings, "", "decisive", "enemy", "  95% interval", "wins a", "round",
            "attempts", "enemy hands %", "fit to");
    fprintf(out, headings, "type", "games", "win rate", "", "mean", "sd", "a game",
            "rock scis paper", "fair p");
    for (int t = 0; t < run->typeCount; ++t) {
        const TypeTally *tally = &run->tallies[t];
        const TypeFigures f = figuresOf(tally);
        char fitText[16];
        if (f.fit.valid)
            snprintf(fitText, sizeof fitText, "%.3f", f.fit.pValue);
        else
            snprintf(fitText, sizeof fitText, "n/a");
        fprintf(out, "%d %-19s %11lld %8.3f%% %7.3f-%7.3f%% %6.2f %5.2f %8.3f  %4.1f %4.1f %5.1f %7s\n",
                tally->enemyType, enemyTypeName(tally->enemyType),
                static_cast<long long>(tally->games), 100.0 * f.winRate, 100.0 * f.interval.low,
                100.0 * f.interval.high, f.meanWins, f.sdWins, f.attemptsPerGame,
                100.0 * f.handShares[Rock], 100.0 * f.handShares[Scissors],
                100.0 * f.handShares[Paper], fitText);
    }
    fprintf(out, "%-21s %11s %8.3f%% %16s %6.2f %5.2f %8.3f  %4.1f %4.1f %5.1f\n", "a fair coin", "",
            100.0 * FAIR_WIN_RATE, "", GAMES_PER_ROUND * FAIR_WIN_RATE,
            sqrt(GAMES_PER_ROUND * FAIR_WIN_RATE * (1.0 - FAIR_WIN_RATE)), FAIR_ATTEMPTS_PER_GAME,
            100.0 / 3, 100.0 / 3, 100.0 / 3);
    fprintf(out, "\nThe balanced enemy's hands count its decisive games only; the others' count\n"
                 "every attempt, drawn ones included.\n");
    printHistograms(out, run);
}

static void printCsv(FILE *out, const StatsRun *run)
{
    fprintf(out, "type,name,first_second,matches,games,attempts,enemy_wins,win_rate,wilson_low,"
                 "wilson_high,round_wins_mean,round_wins_sd,attempts_per_game,rock_share,"
                 "scissors_share,paper_share,fit_chi_square,fit_degrees_of_freedom,fit_p_value\n");
    for (int t = 0; t < run->typeCount; ++t) {
        const TypeTally *tally = &run->tallies[t];
        const TypeFigures f = figuresOf(tally);
        fprintf(out, "%d,%s,%lu,%lld,%lld,%lld,%lld,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,",
                tally->enemyType, enemyTypeName(tally->enemyType),
                static_cast<unsigned long>(run->firstSecond), static_cast<long long>(tally->matches),
                static_cast<long long>(tally->games), static_cast<long long>(tally->attempts),
                static_cast<long long>(tally->enemyWins), f.winRate, f.interval.low,
                f.interval.high, f.meanWins, f.sdWins, f.attemptsPerGame, f.handShares[Rock],
                f.handShares[Scissors], f.handShares[Paper]);
        if (f.fit.valid)
            fprintf(out, "%.6f,%d,%.6f\n", f.fit.statistic, f.fit.degreesOfFreedom, f.fit.pValue);
        else
            fprintf(out, ",,\n");
    }
}

static void printJson(FILE *out, const StatsRun *run)
{
    fprintf(out, "{\n  \"firstSecond\": %lu,\n  \"matches\": %lld,\n  \"types\": [\n",
            static_cast<unsigned long>(run->firstSecond), static_cast<long long>(run->matches));
    for (int t = 0; t < run->typeCount; ++t) {
        const TypeTally *tally = &run->tallies[t];
        const TypeFigures f = figuresOf(tally);
        fprintf(out,
                "    {\"type\": %d, \"name\": \"%s\", \"matches\": %lld, \"games\": %lld, "
                "\"attempts\": %lld, \"enemyWins\": %lld,\n"
                "     \"winRate\": %.9g, \"wilson95\": [%.9g, %.9g],\n"
                "     \"roundWins\": {\"mean\": %.9g, \"sd\": %.9g, \"histogram\": [",
                tally->enemyType, enemyTypeName(tally->enemyType),
                static_cast<long long>(tally->matches), static_cast<long long>(tally->games),
                static_cast<long long>(tally->attempts), static_cast<long long>(tally->enemyWins),
                f.winRate, f.interval.low, f.interval.high, f.meanWins, f.sdWins);
        for (int wins = 0; wins < ROUND_WIN_COUNTS; ++wins)
            fprintf(out, "%s%lld", wins ? ", " : "", static_cast<long long>(tally->roundsWithWins[wins]));
        fprintf(out,
                "]},\n     \"attemptsPerGame\": %.9g, \"enemyHandShare\": {\"rock\": %.9g, "
                "\"scissors\": %.9g, \"paper\": %.9g},\n     \"fit\": ",
                f.attemptsPerGame, f.handShares[Rock], f.handShares[Scissors], f.handShares[Paper]);
        if (f.fit.valid)
            fprintf(out, "{\"chiSquare\": %.9g, \"degreesOfFreedom\": %d, \"pValue\": %.9g}",
                    f.fit.statistic, f.fit.degreesOfFreedom, f.fit.pValue);
        else
            fprintf(out, "null");
        fprintf(out, "}%s\n", t + 1 < run->typeCount ? "," : "");
    }
    fprintf(out, "  ]\n}\n");
}

void printStats(FILE *out, OutputFormat format, const StatsRun *run)
{
    switch (format) {
    case FormatTable:
        printTable(out, run);
        break;
    case FormatCsv:
        printCsv(out, run);
        break;
    case FormatJson:
        printJson(out, run);
        break;
    }
}

static void printReplayTable(FILE *out, const Replay *replay)
{
    for (int t = 0; t < replay->typeCount; ++t) {
        fprintf(out, "%sjanken started at clock second %lu, enemy type %d (%s):\n", t ? "\n" : "",
                static_cast<unsigned long>(replay->second), replay->types[t],
                enemyTypeName(replay->types[t]));
        for (int round = 0; round < ROUND_COUNT; ++round)
            fprintf(out, REPLAY_LINE_FORMAT, replay->enemyWins[t][round]);
    }
}

static void printReplayCsv(FILE *out, const Replay *replay)
{
    fprintf(out, "type,round,enemy_wins\n");
    for (int t = 0; t < replay->typeCount; ++t) {
        for (int round = 0; round < ROUND_COUNT; ++round)
            fprintf(out, "%d,%d,%d\n", replay->types[t], round + 1, replay->enemyWins[t][round]);
    }
}

static void printReplayJson(FILE *out, const Replay *replay)
{
    fprintf(out, "{\"second\": %lu, \"types\": [", static_cast<unsigned long>(replay->second));
    for (int t = 0; t < replay->typeCount; ++t) {
        fprintf(out, "%s\n  {\"type\": %d, \"enemyWins\": [", t ? "," : "", replay->types[t]);
        for (int round = 0; round < ROUND_COUNT; ++round)
            fprintf(out, "%s%d", round ? ", " : "", replay->enemyWins[t][round]);
        fprintf(out, "]}");
    }
    fprintf(out, "\n]}\n");
}

void printReplay(FILE *out, OutputFormat format, const Replay *replay)
{
    switch (format) {
    case FormatTable:
        printReplayTable(out, replay);
        break;
    case FormatCsv:
        printReplayCsv(out, replay);
        break;
    case FormatJson:
        printReplayJson(out, replay);
        break;
    }
}
