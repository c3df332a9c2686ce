/*
 * Plays one match at the console, then waits for a key.
 */
#include "console/console.h"
#include "match/driver.h"
#include "match/texts.h"

int main()
{
    MatchRecord match;
    setupMatch(&match);
    playRounds(&match);
    writeText(CLOSING_PROMPT);
    waitForKey();
    return 0;
}
