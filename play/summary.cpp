#include "play/summary.h"

#include <algorithm>
#include <string>

#include "figures/interval.h"
#include "play/hand_names.h"

static std::string share(int64_t part, int64_t whole)
{
    char text[32];
    snprintf(text, sizeof text, "%.1f%%", whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
    return text;
}

void printSummary(FILE *out, const SessionTotals *totals, const Habits *habits)
{
    const int64_t games = totals->enemyWins + totals->personWins;
    fprintf(out, "\nSummary: %d full round%s, %lld decided game%s, %lld attempt%s.\n", totals->roundsPlayed,
            totals->roundsPlayed == 1 ? "" : "s", static_cast<long long>(games), games == 1 ? "" : "s",
            static_cast<long long>(habits->attempts), habits->attempts == 1 ? "" : "s");
    if (games == 0) {
        fprintf(out, "No game was decided, so there is nothing to judge.\n");
        return;
    }
    const Interval interval = wilsonInterval(static_cast<double>(totals->enemyWins), static_cast<double>(games), Z_95);
    const char *verdict = interval.low > 0.5    ? "the enemy beats you"
                          : interval.high < 0.5 ? "you beat the enemy"
                                                : "no side is shown to be better; more games would tell";
    fprintf(out, "The enemy won %lld of %lld games: %s (95%% interval %.1f-%.1f%%): %s.\n",
            static_cast<long long>(totals->enemyWins), static_cast<long long>(games),
            share(totals->enemyWins, games).c_str(), 100.0 * interval.low, 100.0 * interval.high, verdict);
    if (totals->undecidedGames > 0)
        fprintf(out, "%lld games ended undecided after 1000 draws.\n", static_cast<long long>(totals->undecidedGames));

    fprintf(out, "Your hands: rock %s, scissors %s, paper %s.\n",
            share(habits->hands[Rock], habits->attempts).c_str(),
            share(habits->hands[Scissors], habits->attempts).c_str(),
            share(habits->hands[Paper], habits->attempts).c_str());
    fprintf(out, "After a win you played the same hand again %lld of %lld times (%s);\nafter a loss, %lld of %lld (%s).\n",
            static_cast<long long>(habits->repeatsAfterWin), static_cast<long long>(habits->afterWin),
            share(habits->repeatsAfterWin, habits->afterWin).c_str(),
            static_cast<long long>(habits->repeatsAfterLoss), static_cast<long long>(habits->afterLoss),
            share(habits->repeatsAfterLoss, habits->afterLoss).c_str());
    for (int before = 0; before < HAND_COUNT; ++before) {
        const int64_t *next = habits->successors[before];
        const int64_t most = std::max(next[Rock], std::max(next[Scissors], next[Paper]));
        std::string hands;
        for (int hand = 0; hand < HAND_COUNT && most > 0; ++hand) {
            if (next[hand] == most)
                hands += std::string(hands.empty() ? "" : " or ") + handName(static_cast<Hand>(hand));
        }
        if (most == 0)
            fprintf(out, "After %s: never a next hand.\n", handName(static_cast<Hand>(before)));
        else
            fprintf(out, "After %s you played %s most (%lld of %lld).\n", handName(static_cast<Hand>(before)),
                    hands.c_str(), static_cast<long long>(most),
                    static_cast<long long>(next[Rock] + next[Scissors] + next[Paper]));
    }
}
