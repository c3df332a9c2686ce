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

static std::string plural(int64_t count, const char *noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// How often the person played the same hand again after an outcome.
static std::string repeats(const char *after, int64_t repeated, int64_t of)
{
    if (of == 0)
        return std::string("No attempt came after ") + after + ".";
    return std::string("After ") + after + " you played the same hand again " + std::to_string(repeated) + " of " +
           plural(of, "time") + " (" + share(repeated, of) + ").";
}

Interval sessionInterval(const SessionTotals *totals)
{
    // The t interval over the rounds reads how much they differ; a few
    // rounds may by chance differ little or not at all (every one lost,
    // say), and it narrows to nothing. So it is bounded by what the games
    // themselves allow: the exact binomial interval of all of them as if
    // each were independent. Games that hang together widen the truth
    // beyond that, which the rounds show once there are enough of them;
    // that they hang together less, a few rounds cannot show.
    const Interval byRounds = matchInterval(&totals->rounds).interval;
    const Interval byGames = clopperPearsonInterval(totals->enemyWins, totals->enemyWins + totals->personWins);
    return {std::min(byRounds.low, byGames.low), std::max(byRounds.high, byGames.high)};
}

// A fixed-throw match, one unit: its score, and why it is not judged.
static void printThrowSummary(Screen *out, const SessionTotals *totals, const Habits *habits)
{
    const int64_t decided = totals->enemyWins + totals->personWins;
    out->print("\nSummary: %lld of %s: the enemy won %lld, you won %lld, %lld drawn; the enemy's score %+lld.\n",
               static_cast<long long>(habits->attempts), plural(totals->throws, "throw").c_str(),
               static_cast<long long>(totals->enemyWins), static_cast<long long>(totals->personWins),
               static_cast<long long>(habits->attempts - decided),
               static_cast<long long>(totals->enemyWins - totals->personWins));
    out->print("One match is one unit, too few to judge whether either side is better: its throws are not "
               "so many independent tries, as the enemy and you adapt to each other. The rounds of a decisive "
               "match (without --form) are judged against each other.\n");
}

void printSummary(Screen *out, const SessionTotals *totals, const Habits *habits)
{
    if (totals->fixedThrows) {
        printThrowSummary(out, totals, habits);
        printHabits(out, habits);
        return;
    }
    const int64_t games = totals->enemyWins + totals->personWins;
    out->print("\nSummary: %s, %s, %s.\n", plural(totals->roundsPlayed, "full round").c_str(),
               plural(games, "decided game").c_str(), plural(habits->attempts, "attempt").c_str());
    if (games == 0) {
        out->print("No game was decided, so there is nothing to judge.\n");
        return;
    }
    out->print("The enemy won %lld of %s: %s.\n", static_cast<long long>(totals->enemyWins),
               plural(games, "game").c_str(), share(totals->enemyWins, games).c_str());
    // The games of a round are not independent: the enemy adapts to you,
    // and you to it. The rounds are taken as the units instead.
    const int64_t units = totals->rounds.matches;
    // Counted as the first line counts rounds: a round cut short is not full.
    const bool cutShort = units > totals->roundsPlayed;
    const char *why = "since the games of a round hang together as the enemy and you adapt";
    if (units < FEWEST_ROUNDS_JUDGED) {
        out->print("Too few rounds to judge: the interval takes rounds, not games, as its units, %s, and it "
                   "needs %lld rounds; this session has %lld%s.\n",
                   why, static_cast<long long>(FEWEST_ROUNDS_JUDGED), static_cast<long long>(units),
                   cutShort ? ", cut short" : "");
    } else {
        const Interval interval = sessionInterval(totals);
        const Interval byRounds = matchInterval(&totals->rounds).interval;
        const Verdict verdict = verdictOf(interval, games);
        const bool few = units < FEW_ROUNDS;
        out->print("95%% interval %.1f-%.1f%%: %s.\n", 100.0 * interval.low, 100.0 * interval.high,
                   verdict == VerdictWins    ? "the enemy beats you"
                   : verdict == VerdictLoses ? "you beat the enemy"
                   : few                     ? "no side is shown to be better"
                                             : "no side is shown to be better; more rounds would tell");
        out->print("It takes the %s%s, not the %s, as its units, %s.", plural(units, "round").c_str(),
                   cutShort ? " (the last cut short)" : "", plural(games, "game").c_str(), why);
        if (interval.low < byRounds.low || interval.high > byRounds.high)
            out->print(" Rounds can agree by chance, so it is never narrower than the %s alone would allow.",
                       plural(games, "game").c_str());
        out->print("\n");
        if (few)
            out->print("Only %s: take this as a first impression; more rounds would tell.\n",
                       plural(units, "round").c_str());
    }
    if (totals->undecidedGames > 0)
        out->print("%s ended undecided at the draw cap.\n", plural(totals->undecidedGames, "game").c_str());
    printHabits(out, habits);
}

void printHabits(Screen *out, const Habits *habits)
{
    out->print("Your hands: rock %s, scissors %s, paper %s.\n",
            share(habits->hands[Rock], habits->attempts).c_str(),
            share(habits->hands[Scissors], habits->attempts).c_str(),
               share(habits->hands[Paper], habits->attempts).c_str());
    out->print("%s\n%s\n", repeats("a win", habits->repeatsAfterWin, habits->afterWin).c_str(),
               repeats("a loss", habits->repeatsAfterLoss, habits->afterLoss).c_str());
    for (int before = 0; before < HAND_COUNT; ++before) {
        const int64_t *next = habits->successors[before];
        const int64_t most = std::max(next[Rock], std::max(next[Scissors], next[Paper]));
        std::string hands;
        for (int hand = 0; hand < HAND_COUNT && most > 0; ++hand) {
            if (next[hand] == most)
                hands += std::string(hands.empty() ? "" : " or ") + handName(static_cast<Hand>(hand));
        }
        if (most == 0)
            out->print("After %s: never a next hand.\n", handName(static_cast<Hand>(before)));
        else
            out->print("After %s you played %s most (%lld of %lld).\n", handName(static_cast<Hand>(before)),
                       hands.c_str(), static_cast<long long>(most),
                       static_cast<long long>(next[Rock] + next[Scissors] + next[Paper]));
    }
}
