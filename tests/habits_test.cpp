// The habit figures of janken-play's summary, on a short session worked
// out by hand.

#include <gtest/gtest.h>

#include "play/habits.h"
#include "play/person.h"

namespace {

struct Attempt {
    Hand own;
    Hand other;
};

TEST(HabitsTest, RepeatsAfterWinsAndLossesAndSuccessorsOfAHandWorkedSession)
{
    // won, lost, drew, won, lost, drew.
    const Attempt session[] = {
        {Rock, Scissors}, {Rock, Paper}, {Scissors, Scissors}, {Paper, Rock}, {Paper, Scissors}, {Rock, Rock},
    };
    Habits habits;
    startHabits(&habits);
    for (const Attempt &attempt : session)
        addHabitAttempt(&habits, attempt.own, attempt.other);

    EXPECT_EQ(habits.attempts, 6);
    EXPECT_EQ(habits.hands[Rock], 3);
    EXPECT_EQ(habits.hands[Scissors], 1);
    EXPECT_EQ(habits.hands[Paper], 2);
    // After the wins (attempts 1 and 4) the same hand came again both times;
    // after the losses (2 and 5) it changed both times; draws count in neither.
    EXPECT_EQ(habits.afterWin, 2);
    EXPECT_EQ(habits.repeatsAfterWin, 2);
    EXPECT_EQ(habits.afterLoss, 2);
    EXPECT_EQ(habits.repeatsAfterLoss, 0);
    const int64_t successors[HAND_COUNT][HAND_COUNT] = {{1, 1, 0}, {0, 0, 1}, {1, 0, 1}};
    for (int before = 0; before < HAND_COUNT; ++before) {
        for (int next = 0; next < HAND_COUNT; ++next)
            EXPECT_EQ(habits.successors[before][next], successors[before][next]) << before << " then " << next;
    }
}

TEST(HabitsTest, TheLastAttemptOfASessionHasNoNextHand)
{
    Habits habits;
    startHabits(&habits);
    addHabitAttempt(&habits, Rock, Scissors);
    EXPECT_EQ(habits.afterWin, 0);
    EXPECT_EQ(habits.successors[Rock][Rock] + habits.successors[Rock][Scissors] + habits.successors[Rock][Paper], 0);
}

TEST(KeysTest, EachHandHasItsLetterItsJapaneseInitialAndItsNumber)
{
    const struct {
        int key;
        Hand hand;
    } cases[] = {
        {'r', Rock}, {'R', Rock}, {'g', Rock}, {'1', Rock},
        {'s', Scissors}, {'c', Scissors}, {'C', Scissors}, {'2', Scissors},
        {'p', Paper}, {'P', Paper}, {'3', Paper},
        {'q', NoHand}, {'x', NoHand}, {'0', NoHand}, {'4', NoHand}, {' ', NoHand},
    };
    for (const auto &c : cases)
        EXPECT_EQ(handOfKey(c.key), c.hand) << static_cast<char>(c.key);
}

}  // namespace
