#ifndef JANKEN_MATCH_MATCH_FORM_H
#define JANKEN_MATCH_MATCH_FORM_H

#include <stdint.h>

// How a field match is played and scored.
enum MatchFormKind : int32_t {
    // janken's own: rounds of decided games, a drawn attempt played again.
    FormDecisive,
    // A fixed number of throws, a draw one of them; the match scores the
    // enemy's wins less its losses.
    FormThrows,
    // As Kaggle's environment plays it: 1000 throws, and a match won by
    // KAGGLE_WIN_MARGIN or more is a win, any other a tie.
    FormKaggle,
};

struct MatchForm {
    int32_t kind;  // a MatchFormKind
    // Decided games a round; the fixed-throw forms play one round of all
    // their throws, so that each reads as a round to a strategy.
    int32_t rounds;
    int32_t gamesPerRound;  // or throws
    // A game still drawn after this many attempts ends undecided, so that
    // two strategies that meet each other's hand for ever cannot hang.
    int32_t drawCap;
};

// The draw cap's default, and the most it may be.
const int32_t MAX_ATTEMPTS_PER_GAME = 1000;
const int32_t DEFAULT_THROWS = 1000;
// As many as a fixed-throw match may have: a match's squared score then
// sums over the most matches a run plays without overflow.
const int32_t MAX_THROWS = 100000;
const int32_t KAGGLE_THROWS = 1000;
const int32_t KAGGLE_WIN_MARGIN = 20;

inline bool hasFixedThrows(const MatchForm *form)
{
    return form->kind != FormDecisive;
}

inline MatchForm decisiveForm(int32_t rounds, int32_t gamesPerRound, int32_t drawCap)
{
    return MatchForm{FormDecisive, rounds, gamesPerRound, drawCap};
}

inline MatchForm throwsForm(int32_t throws)
{
    return MatchForm{FormThrows, 1, throws, MAX_ATTEMPTS_PER_GAME};
}

inline MatchForm kaggleForm()
{
    return MatchForm{FormKaggle, 1, KAGGLE_THROWS, MAX_ATTEMPTS_PER_GAME};
}

// The throws a fixed-throw match has.
inline int32_t throwsOf(const MatchForm *form)
{
    return form->rounds * form->gamesPerRound;
}

#endif
