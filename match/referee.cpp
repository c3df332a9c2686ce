#include "match/referee.h"

#include "match/referee_game.h"

void playGame(MatchRecord *match)
{
    refereeGame(match, nullptr);
}
