/*
 * Runs a console match from its seeding to its last round. setupMatch must come first, as it fills
 * the MatchRecord that playRounds then hands to the referee round by round.
 */
#include "match/driver.h"

#include "console/console.h"
#include "enemy/shuffled.h"
#include "match/referee.h"
#include "match/texts.h"

void seedRandom()
{
    seedGenerator(clockSeconds());
    emptyHandDeck();
}

void setupMatch(MatchRecord *match)
{
    seedRandom();
    match->gamesPerRound = GAMES_PER_ROUND;
    // The menu is written before the read, so the user sees the choices first.
    for (int line = 0; line < MENU_LINE_COUNT; ++line)
        writeText(MENU_LINES[line]);
    // When no number comes, the match goes on as an unrecognised type.
    match->enemyType = 0;
    readMenuNumber(&match->enemyType);
    clearTallies(match);
}

void clearTallies(MatchRecord *match)
{
    for (int hand = 0; hand < HAND_COUNT; ++hand) {
        match->playerHands[hand] = 0;
        match->enemyHands[hand] = 0;
    }
    match->playerWins = 0;
    match->enemyWins = 0;
}

void playRound(MatchRecord *match)
{
    playGames(match, match->gamesPerRound);
}

void printEnemyWins(const MatchRecord *match)
{
    writeTextWithNumber(ENEMY_WINS_FORMAT, match->enemyWins);
}

void playRounds(MatchRecord *match)
{
    for (int round = 0; round < ROUND_COUNT; ++round) {
        playRound(match);
        // The wins are printed before clearTallies sets them to 0 for the next round.
        printEnemyWins(match);
        clearTallies(match);
    }
}
