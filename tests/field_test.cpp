/*
 * Checks how recorded hand files are parsed and how a comma-separated list of names becomes
 * contenders. The files are written to the test's temporary directory and read back through the
 * real loader, so both tests cover the path from text to hands. Failures are checked by fragments
 * of the error message, which must name the file and the place.
 */
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "field/contender.h"
#include "field/recorded_hands.h"
#include "match/match_record.h"

// A recorded file in a fresh temporary file.
static std::string recordedFile(const char *name, const char *text)
{
    const std::string path = std::string(::testing::TempDir()) + name;
    // Binary mode keeps the bytes as given, so no newline is translated on the way.
    FILE *file = fopen(path.c_str(), "wb");
    fputs(text, file);
    fclose(file);
    return path;
}

TEST(RecordedFileTest, ReadsHandsAndSaysWhereABadOneIs)
{
    std::vector<Hand> hands;
    std::string error;
    // Covers a comment line, a blank line, both cases of letter, and hands with spaces, tabs or
    // nothing between them.
    ASSERT_TRUE(loadRecordedHands(recordedFile("good.txt", "# a person's hands\nr S\tp\n\n  PrS\n").c_str(),
                                  &hands, &error))
        << error;
    EXPECT_EQ(hands, (std::vector<Hand>{Rock, Scissors, Paper, Paper, Rock, Scissors}));

    struct {
        const char *file;
        const char *text;
        const char *message;
    } const bad[] = {
        {"empty.txt", "# nothing but a comment\n \n", "no hand in it"},
        {"bad.txt", "rsp\nrr\nr x\n", "line 3, column 3: 'x' is not a hand"},
        {"binary.txt", "r\x01", "line 1, column 2: byte 0x01 is not a hand"},
    };
    // Lines and columns count from 1 and spaces take a column: in "r x" the x is at column 3. An
    // unprintable byte is shown by its hex value.
    for (const auto &c : bad) {
        const std::string path = recordedFile(c.file, c.text);
        EXPECT_FALSE(loadRecordedHands(path.c_str(), &hands, &error)) << c.file;
        EXPECT_NE(error.find("recorded:" + path), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_FALSE(loadRecordedHands("/nonexistent/hands.txt", &hands, &error));
    EXPECT_NE(error.find("recorded:/nonexistent/hands.txt: cannot read"), std::string::npos) << error;
}

TEST(ContenderTest, NamesNumbersAllAndRecordedItems)
{
    std::vector<Contender> enemies;
    std::string error;
    ASSERT_TRUE(addContenders("3,markov,random", EnemySide, &enemies, &error));
    // A contender already in the list is accepted without being added again, even when named once
    // by number and once by name, so the size stays 3.
    ASSERT_TRUE(addContenders("balanced", EnemySide, &enemies, &error));  // already there
    ASSERT_EQ(enemies.size(), 3u);
    EXPECT_EQ(enemies[0].kind, EnemyBalanced);
    EXPECT_EQ(enemies[1].kind, StrategyMarkov);
    EXPECT_EQ(enemies[2].kind, EnemyRandom);  // random is type 1 on the enemy side

    // The five types and the fourteen strategies other than random.
    EXPECT_EQ(allContenders(EnemySide).size(), 19u);
    // The fourteen strategies and random, which on this side is a strategy of its own and not
    // enemy type 1.
    EXPECT_EQ(allContenders(PlayerSide).size(), 15u);
    for (const Contender &player : allContenders(PlayerSide))
        EXPECT_GE(player.kind, StrategyRandom) << player.name;

    // A recorded file's path is taken whole, commas and all.
    const std::string path = recordedFile("with,comma.txt", "rp");
    std::vector<Contender> players;
    // The recorded item comes last because its path runs to the end of the text; a split at its
    // comma would give a third item.
    ASSERT_TRUE(addContenders(("rock,recorded:" + path).c_str(), PlayerSide, &players, &error)) << error;
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[1].name, "recorded:" + path);
    EXPECT_EQ(players[1].strategy().recordedCount, 2);

    // An enemy type's name is refused on the player side, and the error lists the names that side
    // knows.
    EXPECT_FALSE(addContenders("counter-favourite", PlayerSide, &players, &error));
    EXPECT_NE(error.find("known: random, rock"), std::string::npos) << error;
    // An empty item between two commas is an error, not skipped.
    EXPECT_FALSE(addContenders("rock,,paper", PlayerSide, &players, &error));
}
