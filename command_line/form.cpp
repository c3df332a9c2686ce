/*
 * Turns the text of a match form into its settings and back, so that a form written out can be
 * parsed again.
 */
#include "command_line/form.h"

#include <string.h>

#include "command_line/count.h"

bool parseMatchForm(const char *text, MatchForm *form)
{
    if (strcmp(text, "decisive") == 0) {
        form->kind = FormDecisive;
        return true;
    }
    if (strcmp(text, "kaggle") == 0) {
        *form = kaggleForm();
        return true;
    }
    if (strcmp(text, "throws") == 0) {
        *form = throwsForm(DEFAULT_THROWS);
        return true;
    }
    uint64_t throws = 0;
    // parseCount refuses the empty text after a bare "throws:", and its upper bound is applied
    // before the count is narrowed to 32 bits.
    if (strncmp(text, "throws:", 7) != 0 || !parseCount(text + 7, 1, MAX_THROWS, &throws))
        return false;
    *form = throwsForm(static_cast<int32_t>(throws));
    return true;
}

std::string matchFormName(const MatchForm *form)
{
    switch (form->kind) {
    case FormThrows:
        return "throws:" + std::to_string(throwsOf(form));
    case FormKaggle:
        return "kaggle";
    default:
        return "decisive";
    }
}

std::string matchFormOptions(const MatchForm *form)
{
    if (form->kind != FormDecisive)
        return " --form " + matchFormName(form);
    // Only the draw cap is told for a decisive form; its rounds and games are left out.
    return form->drawCap != MAX_ATTEMPTS_PER_GAME ? " --draw-cap " + std::to_string(form->drawCap) : "";
}
