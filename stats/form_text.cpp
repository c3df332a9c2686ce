/*
 * Puts a match form's scores into figures and words, so that the tables and the picture describe
 * them alike. Each function chooses by the form's kind: throws, kaggle, or the decisive games that
 * the defaults stand for. cellScale feeds cellFigure, which cellIntervalText calls for both ends;
 * the difference functions use a scale of their own.
 */
#include "stats/form_text.h"

#include <math.h>
#include <stdio.h>

double cellScale(const MatchForm *form)
{
    return form->kind == FormThrows ? 1000.0 : 100.0;
}

std::string cellFigure(const MatchForm *form, double value, int width)
{
    // A kaggle cell counts matches, a whole number a hundred.
    const bool decimal = form->kind != FormKaggle;
    // A throws value of -0.00004 scales to -0.04, which would print as "-0.0"; the check below
    // makes it a plain zero first.
    double scaled = cellScale(form) * value;
    // Never "-0".
    if (fabs(scaled) < (decimal ? 0.05 : 0.5))
        scaled = 0.0;
    char text[32];
    // The width is a minimum: a shorter figure is padded on the left, a longer one printed whole.
    snprintf(text, sizeof text, decimal ? "%*.1f" : "%*.0f", width, scaled);
    return text;
}

std::string cellIntervalText(const MatchForm *form, Interval interval)
{
    // A negative end would read badly after a hyphen.
    const char *between = form->kind == FormDecisive ? "-" : " to ";
    return cellFigure(form, interval.low) + between + cellFigure(form, interval.high);
}

std::string matchWords(const MatchForm *form)
{
    // The word follows the number, so 1 gives "1 round" and 10 gives "10 rounds".
    const auto count = [](int32_t n, const char *one, const char *many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    switch (form->kind) {
    case FormThrows:
        return count(throwsOf(form), "throw", "throws");
    case FormKaggle:
        return count(throwsOf(form), "throw", "throws") + " in Kaggle's form";
    default:
        return count(form->rounds, "round", "rounds") + " of " + count(form->gamesPerRound, "game", "games");
    }
}

std::string cellWords(const MatchForm *form)
{
    switch (form->kind) {
    case FormThrows:
        return "the enemy's mean score (its wins less its losses) per 1000 throws";
    case FormKaggle:
        return "the enemy's match wins less its losses per 100 matches; a match won\nby " +
               std::to_string(KAGGLE_WIN_MARGIN) + " throws or more is a win, any other a tie";
    default:
        return "the enemy's win rate over decisive games, %";
    }
}

double evenValue(const MatchForm *form)
{
    return form->kind == FormDecisive ? 0.5 : 0.0;
}

std::string shareWords(const MatchForm *form)
{
    switch (form->kind) {
    case FormThrows:
        return "throws against the field, a drawn throw counting as half a win";
    case FormKaggle:
        return "matches against the field, a tied match counting as half a win";
    default:
        return "games against the field, an undecided game counting as half a win";
    }
}

double differenceScale(const MatchForm *form)
{
    // A throw or a kaggle match scores 2 s - 1 as wins less losses.
    switch (form->kind) {
    // With s from 0 to 1, 2 s - 1 changes twice as fast as s, and the constant cancels in a
    // difference: 0.55 less 0.50 is 0.05, or 100 per 1000 throws.
    case FormThrows:
        return 2000.0;
    case FormKaggle:
        return 200.0;
    default:
        return 100.0;
    }
}

std::string differenceUnit(const MatchForm *form)
{
    switch (form->kind) {
    case FormThrows:
        return "wins less losses per 1000 throws";
    case FormKaggle:
        return "match wins less losses per 100 matches";
    default:
        return "points per 100 games";
    }
}
