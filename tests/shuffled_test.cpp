/*
 * Checks the three-card deck the shuffled enemy deals from, first through shuffledHand alone, then
 * through whole games, rounds and setup. The deck is shared global state: handDeck holds the order
 * and deckRemaining counts the cards not yet dealt. A draw at a count of zero first reshuffles,
 * using three generator values, so tests that draw cards must script those values beforehand.
 */
#include "enemy/shuffled.h"

#include <map>
#include <string>

#include "match/driver.h"
#include "match/referee.h"
#include "match/texts.h"
#include "tests/core_fixture.h"

using Order = std::array<Hand, HAND_COUNT>;

// Sets both globals, so a test does not depend on the deck left behind earlier. Cards are dealt
// from the highest position down: with remaining at 2, position 1 is next.
static void setDeck(Order order, int32_t remaining)
{
    for (int position = 0; position < HAND_COUNT; ++position)
        handDeck[position] = order[position];
    deckRemaining = remaining;
}

static Order deckOrder()
{
    return {handDeck[0], handDeck[1], handDeck[2]};
}

struct ReshuffleCase {
    const char *name;
    Order before;
    // Raw generator values, used for positions 0, 1 and 2 in turn; each, modulo three, picks the
    // position to exchange with.
    int32_t j[HAND_COUNT];
    Order after;
    Hand deals[HAND_COUNT];
};

// A case is listed and reported by its name, not its bytes.
void PrintTo(const ReshuffleCase &c, std::ostream *out)
{
    *out << c.name;
}

class ReshuffleTest : public CoreTest, public ::testing::WithParamInterface<ReshuffleCase> {};

TEST_P(ReshuffleTest, EmptyDeckIsReshuffledThenDealtFromTheTop)
{
    const ReshuffleCase &c = GetParam();
    setDeck(c.before, 0);
    scriptGenerator({c.j[0], c.j[1], c.j[2]});

    EXPECT_EQ(shuffledHand(), c.deals[0]);
    // The first deal must use up all three values, since the two deals below have none to draw on.
    EXPECT_EQ(generatorValuesLeft(), 0);
    EXPECT_EQ(deckOrder(), c.after);
    EXPECT_EQ(shuffledHand(), c.deals[1]);
    EXPECT_EQ(shuffledHand(), c.deals[2]);
    EXPECT_EQ(deckRemaining, 0);
    // Dealing only lowers the count; the order stays as the start of the next reshuffle.
    EXPECT_EQ(deckOrder(), c.after);
}

// In AllWithTheMiddle, exchanging 0 with 1 gives Scissors, Rock, Paper; 1 with itself changes
// nothing; 2 with 1 gives Scissors, Paper, Rock. 32767 modulo three is also 1, hence the same
// result in the last case.
INSTANTIATE_TEST_SUITE_P(
    Exchanges, ReshuffleTest,
    ::testing::Values(
        ReshuffleCase{"StaysPut", {Rock, Scissors, Paper}, {0, 1, 2}, {Rock, Scissors, Paper},
                      {Paper, Scissors, Rock}},
        ReshuffleCase{"AllWithTheMiddle", {Rock, Scissors, Paper}, {1, 1, 1}, {Scissors, Paper, Rock},
                      {Rock, Paper, Scissors}},
        ReshuffleCase{"FromTheLastOrder", {Scissors, Paper, Rock}, {2, 0, 2}, {Paper, Rock, Scissors},
                      {Scissors, Rock, Paper}},
        ReshuffleCase{"ValuesAreTakenModuloThree", {Rock, Scissors, Paper}, {32767, 32767, 32767},
                      {Scissors, Paper, Rock}, {Rock, Paper, Scissors}}),
    [](const ::testing::TestParamInfo<ReshuffleCase> &info) { return std::string(info.param.name); });

using ShuffledTest = CoreTest;

// Every triple of exchange positions, from two starting orders: the
// resulting arrangement of positions has the same exact distribution.
TEST_F(ShuffledTest, ReshuffleDistributionOverAllTwentySevenTriples)
{
    for (const Order start : {Order{Rock, Scissors, Paper}, Order{Paper, Rock, Scissors}}) {
        const Hand a = start[0], b = start[1], c = start[2];
        // The counts add up to 27 but are uneven, because 27 triples cannot split equally over six
        // orders.
        const std::map<Order, int> expected = {
            {{a, b, c}, 4}, {{a, c, b}, 5}, {{b, a, c}, 5},
            {{b, c, a}, 5}, {{c, a, b}, 4}, {{c, b, a}, 4},
        };
        std::map<Order, int> seen;
        int firstDeals[HAND_COUNT] = {};
        for (int triple = 0; triple < 27; ++triple) {
            setDeck(start, 0);
            // The triple's base-three digits: 14 gives 1, 1, 2.
            scriptGenerator({triple / 9, triple / 3 % 3, triple % 3});
            ++firstDeals[shuffledHand()];
            ++seen[deckOrder()];
        }
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(generatorValuesLeft(), 0);
        // The first card is still even: c ends on top in 4 + 5 = 9 triples.
        for (int count : firstDeals)
            EXPECT_EQ(count, 9);
    }
}

TEST_F(ShuffledTest, DrawnAttemptsTakeCardsToo)
{
    MatchRecord match = recordFor(EnemyShuffled);
    // Player Paper against the first card, Paper: a draw. Player Rock
    // against the next card, Scissors.
    scriptGenerator({2, 0, 1, 2, 0});

    // The player's value is taken before the enemy's card, so the reshuffle's 0, 1, 2 sit between
    // the player's 2 and 0.
    playGame(&match);

    EXPECT_EQ(generatorValuesLeft(), 0);
    EXPECT_EQ(deckRemaining, 1);
    EXPECT_EQ(match.enemyHands[Paper], 1);
    EXPECT_EQ(match.enemyHands[Scissors], 1);
    EXPECT_EQ(match.playerWins, 1);
}

TEST_F(ShuffledTest, DeckCarriesOverFromRoundToRound)
{
    MatchRecord match = recordFor(EnemyShuffled);
    // One game a round, so rounds end with cards left. Each reshuffle keeps
    // the order, dealing Paper, Scissors, Rock; the player always loses.
    match.gamesPerRound = 1;
    for (int deck = 0; deck < 3; ++deck)
        scriptGenerator({Rock, 0, 1, 2, Paper, Scissors});
    // Three decks serve nine rounds; this tenth round reshuffles and leaves two cards.
    scriptGenerator({Rock, 0, 1, 2});

    playRounds(&match);

    EXPECT_EQ(generatorValuesLeft(), 0);
    EXPECT_EQ(deckRemaining, 2);
    std::string expected;
    char line[64];
    snprintf(line, sizeof line, ENEMY_WINS_FORMAT, 1);
    for (int round = 0; round < ROUND_COUNT; ++round)
        expected += line;
    EXPECT_EQ(capturedOutput(), expected);
}

TEST_F(ShuffledTest, SetupEmptiesTheDeckButKeepsItsOrder)
{
    MatchRecord match;
    setDeck({Paper, Rock, Scissors}, 2);
    scriptMenuNumber(EnemyShuffled);

    setupMatch(&match);

    EXPECT_EQ(deckRemaining, 0);
    EXPECT_EQ(deckOrder(), (Order{Paper, Rock, Scissors}));
}
