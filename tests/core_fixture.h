#ifndef JANKEN_TESTS_CORE_FIXTURE_H
#define JANKEN_TESTS_CORE_FIXTURE_H

#include <gtest/gtest.h>

#include "enemy/shuffled.h"
#include "match/match_record.h"
#include "tests/fake_console.h"
#include "tests/scripted_generator.h"

// The core on a scripted generator and a captured console, with a record
// as set-up leaves it.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetFakeConsole();
        resetScriptedGenerator();
        resetHandDeck();
    }

    MatchRecord recordFor(int32_t enemyType)
    {
        MatchRecord match = {};
        match.gamesPerRound = GAMES_PER_ROUND;
        match.enemyType = enemyType;
        return match;
    }
};

#endif
