#include "match/referee.h"

#include "match/referee_game.h"

void playGame(MatchRecord *match)
{
    refereeGames(match, nullptr, 1);
}

// Everything a round calls, the enemy and the generator's step included, is
// inlined into its loop (across files when the build optimises at link
// time), so the generator's state can stay in a register.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((flatten))
#endif
void playGames(MatchRecord *match, int32_t games)
{
    refereeGames(match, nullptr, games);
}
