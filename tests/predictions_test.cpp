#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "console/console.h"
#include "enemy/shuffled.h"
#include "player/predictions.h"
#include "player/strategy.h"

// The predictions that meta and ensemble share: the whole match's index of
// repeats, the fading counts after short contexts, and each predictor
// against the field strategy whose habit it reads.

static HistoryIndex indexUnderTest;  // too large for a test's stack frame
static PredictionBank bank;

struct Played {
    Hand own;
    Hand other;
};

// Attempts with long repeats in them: stretches copied from earlier in the
// sequence, now and then with a hand changed, cycles, and random stretches.
static std::vector<Played> attemptsWithRepeats(int32_t count, uint32_t seed)
{
    std::mt19937 generator(seed);
    const auto below = [&generator](int32_t n) { return static_cast<int32_t>(generator() % static_cast<uint32_t>(n)); };
    std::vector<Played> attempts;
    while (static_cast<int32_t>(attempts.size()) < count) {
        const int32_t stretch = 3 + below(30);
        const int32_t kind = attempts.size() < 10 ? 0 : below(3);
        for (int32_t i = 0; i < stretch; ++i) {
            if (kind == 1) {
                const Played copied = attempts[attempts.size() - 1 - static_cast<size_t>(below(8))];
                attempts.push_back(below(10) == 0 ? Played{static_cast<Hand>(below(3)), copied.other} : copied);
            } else if (kind == 2) {
                attempts.push_back(Played{static_cast<Hand>(i % 3), static_cast<Hand>((i / 2) % 3)});
            } else {
                attempts.push_back(Played{static_cast<Hand>(below(3)), static_cast<Hand>(below(3))});
            }
        }
    }
    attempts.resize(static_cast<size_t>(count));
    return attempts;
}

// The symbol of attempt i in a sequence: the other side's hand, this
// side's, or both.
static int32_t symbolOf(const Played &played, int32_t sequence)
{
    return sequence == IndexOther ? played.other : sequence == IndexOwn ? played.own : played.own * 3 + played.other;
}

struct Found {
    int32_t length;  // 0 for none
    int32_t following;  // own * 3 + other of the attempt after its latest earlier occurrence
};

// What a search of the whole history finds after the first `seen`
// attempts: of the index's lengths, the longest whose last hands came
// before, ending before the last attempt, and what followed the latest
// such occurrence.
static Found searchHistory(const std::vector<Played> &attempts, int32_t seen, int32_t sequence)
{
    const int32_t *lengths = sequence == IndexBoth ? INDEX_BOTH_LENGTHS : INDEX_SIDE_LENGTHS;
    Found found = {0, -1};
    for (int32_t i = 0; i < INDEX_LENGTHS; ++i) {
        const int32_t length = lengths[i];
        if (length > seen)
            break;
        // An earlier occurrence ends at `end`, before the last attempt.
        for (int32_t end = seen - 2; end >= length - 1; --end) {
            bool same = true;
            for (int32_t k = 0; k < length && same; ++k)
                same = symbolOf(attempts[static_cast<size_t>(end - k)], sequence) ==
                       symbolOf(attempts[static_cast<size_t>(seen - 1 - k)], sequence);
            if (same) {
                const Played &next = attempts[static_cast<size_t>(end + 1)];
                found = {length, next.own * 3 + next.other};
                break;
            }
        }
    }
    return found;
}

// Against the search, attempt by attempt, over matches as long as
// janken's. The long contexts share a table, so that now and then a newer
// one takes the slot of an older one and the index misses it: a few
// attempts in a thousand, no more. It never finds more than is there.
TEST(HistoryIndexTest, FindsWhatASearchOfTheWholeHistoryFinds)
{
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const std::vector<Played> attempts = attemptsWithRepeats(450, seed);
        clearHistoryIndex(&indexUnderTest);
        int32_t agreed = 0;
        int32_t compared = 0;
        for (int32_t seen = 1; seen <= static_cast<int32_t>(attempts.size()); ++seen) {
            const Played &played = attempts[static_cast<size_t>(seen - 1)];
            indexAttempt(&indexUnderTest, played.own, played.other);
            for (int32_t sequence = 0; sequence < INDEX_SEQUENCES; ++sequence) {
                const Found expected = searchHistory(attempts, seen, sequence);
                const int32_t length = indexUnderTest.matchLength[sequence];
                // Never longer than the search, and what it names did follow
                // an earlier occurrence of that length.
                ASSERT_LE(length, expected.length) << "seed " << seed << ", attempt " << seen;
                if (length > 0 && length == expected.length)
                    agreed += indexUnderTest.following[sequence] == expected.following;
                else if (length == 0 && expected.length == 0)
                    agreed += indexUnderTest.following[sequence] == -1;
                compared += 1;
            }
        }
        EXPECT_GT(agreed, compared * 99 / 100) << "seed " << seed << ": " << agreed << " of " << compared;
    }
}

// The first attempts: nothing has come before, and the empty bits before
// the match's first attempt match no hand, even a run of rock.
TEST(HistoryIndexTest, FindsNothingBeforeAnythingRepeats)
{
    clearHistoryIndex(&indexUnderTest);
    indexAttempt(&indexUnderTest, Rock, Rock);
    for (int32_t sequence = 0; sequence < INDEX_SEQUENCES; ++sequence)
        EXPECT_EQ(indexUnderTest.matchLength[sequence], 0);
    indexAttempt(&indexUnderTest, Rock, Rock);
    // Both sides' single attempt (R, R) came before, followed by (R, R);
    // no single side's two hands did.
    EXPECT_EQ(indexUnderTest.matchLength[IndexBoth], 1);
    EXPECT_EQ(indexUnderTest.following[IndexBoth], Rock * 3 + Rock);
    EXPECT_EQ(indexUnderTest.matchLength[IndexOther], 0);
    EXPECT_EQ(indexUnderTest.matchLength[IndexOwn], 0);
}

// A side that always answers this side's last hand with the hand that
// beats it: each short context of this side's hand is followed by one
// hand only, and the counts say which from its first occurrence on.
TEST(SuccessorCountsTest, ASureSuccessorIsLikeliestFromItsFirstOccurrence)
{
    static SuccessorCounts counts;
    clearSuccessorCounts(&counts);
    std::mt19937 generator(5);
    Hand previous = Rock;
    bool seen[HAND_COUNT] = {false, false, false};
    int32_t checked = 0;
    for (int32_t attempt = 0; attempt < 300; ++attempt) {
        int32_t otherNext;
        int32_t ownNext;
        likeliestAfter(&counts, AfterOwn1, &otherNext, &ownNext);
        const Hand other = beatingHand(previous);
        // From the second time this side's last hand comes.
        if (attempt > 0 && seen[previous]) {
            ASSERT_EQ(otherNext, other) << attempt;
            ++checked;
        }
        if (attempt > 0)
            seen[previous] = true;
        const Hand own = static_cast<Hand>(generator() % 3);
        countAttempt(&counts, own, other);
        previous = own;
    }
    EXPECT_GT(checked, 290);
}

// Fading: after ten of one hand, another takes over as likeliest within as
// many of its own as the fading says: n with (15/16)^n of the old count
// below 16 (1 - (15/16)^n) of the new, give or take one for rounding.
TEST(SuccessorCountsTest, TheCountsFadeSoThatANewHabitTakesOver)
{
    static SuccessorCounts counts;
    const double fade = 1.0 - 1.0 / (1 << SUCCESSOR_FADE_SHIFT);
    for (int32_t before : {3, 10, 40}) {
        clearSuccessorCounts(&counts);
        // The other side's hand after its own rock: first scissors, then paper.
        countAttempt(&counts, Rock, Rock);
        for (int32_t i = 0; i < before; ++i) {
            countAttempt(&counts, Rock, Scissors);
            countAttempt(&counts, Rock, Rock);
        }
        const double old = (1.0 - std::pow(fade, before)) / (1.0 - fade);
        int32_t expected = 0;
        while (old * std::pow(fade, expected) > (1.0 - std::pow(fade, expected)) / (1.0 - fade))
            ++expected;
        int32_t taken = 0;
        for (;;) {
            int32_t otherNext;
            int32_t ownNext;
            likeliestAfter(&counts, AfterOther1, &otherNext, &ownNext);
            if (otherNext == Paper)
                break;
            ASSERT_EQ(otherNext, Scissors);
            countAttempt(&counts, Rock, Paper);
            countAttempt(&counts, Rock, Rock);
            ++taken;
        }
        EXPECT_LE(std::abs(taken - expected), 1) << before;
    }
}

// A predictor against the field strategy whose habit it reads, in the
// other side's seat, played by the field's own code on the real generator:
// its prediction is that strategy's next hand in at least `right` of the
// 600 attempts (it has no prediction, or a wrong one, only before the
// habit has shown and where the strategy draws a random hand or its counts
// tie).
struct Reading {
    const char *name;
    int32_t predictor;
    int32_t view;
    int32_t turn;  // steps round from the prediction to the strategy's hand
    int32_t kind;
    bool mirrored;  // the strategy plays the bank's own seat
    int32_t right;
};

void PrintTo(const Reading &reading, std::ostream *out)
{
    *out << reading.name;
}

class PredictorTest : public ::testing::TestWithParam<Reading> {};

TEST_P(PredictorTest, PredictsTheStrategyItReads)
{
    const Reading &r = GetParam();
    const Strategy strategy = {r.kind, nullptr, 0, nullptr};
    static StrategyState modelledState;
    std::mt19937 generator(13);
    seedGenerator(1767225600u);
    resetHandDeck();
    startStrategyMatch(&strategy, &modelledState, 30);
    clearPredictionBank(&bank);
    MatchHistory history;
    clearMatchHistory(&history);
    int32_t right = 0;
    for (int32_t attempt = 0; attempt < 600; ++attempt) {
        int32_t predicted[PREDICTIONS];
        bankPredictions(&bank, &history.player, &history.enemy, predicted);
        // The bank plays the player's seat, the strategy the enemy's; or
        // the strategy reads the match as if it sat in the bank's seat.
        const Hand theirs = r.mirrored ? strategyHand(&strategy, &modelledState, &history.player, &history.enemy,
                                                      history.attempts)
                                       : strategyHand(&strategy, &modelledState, &history.enemy, &history.player,
                                                      history.attempts);
        const int32_t hand = predicted[r.predictor * PREDICTION_VIEWS + r.view];
        right += hand != NoHand && (hand + r.turn) % HAND_COUNT == theirs;
        const Hand mine = static_cast<Hand>(generator() % 3);
        bankAttempt(&bank, mine, theirs);
        recordAttempt(&history, mine, theirs);
    }
    EXPECT_GE(right, r.right);
}

INSTANTIATE_TEST_SUITE_P(
    Field, PredictorTest,
    ::testing::Values(
        // The other side's own hands.
        Reading{"LastHandCopiesItself", PredictLastHand, 0, 0, StrategyRock, false, 599},
        Reading{"MatchFrequencyOfPaperMostly", PredictMatchFrequency, 0, 0, StrategyBiased, false, 340},
        // Rotate's last two hands first come again at attempt 5.
        Reading{"RepeatOfRotate", PredictRepeatOther, 0, 0, StrategyRotate, false, 595},
        Reading{"AfterItsLastTwoHandsRotate", PredictAfterOther2, 0, 0, StrategyRotate, false, 595},
        // What it does after this side's hands, and after the outcome.
        Reading{"AfterOwnBeatLast", PredictAfterOwn1, 0, 0, StrategyBeatLast, false, 596},
        Reading{"AfterBothBeatLast", PredictAfterBoth1, 0, 0, StrategyBeatLast, false, 580},
        // After a draw it draws a random hand, a third of the time.
        Reading{"AfterOutcomeWinStayLoseShift", PredictAfterOutcome, 0, 0, StrategyWinStayLoseShift, false, 440},
        // Its reading of this side: the answer to this side's next hand as
        // the strategy predicts it, or turned, the strategy's own rule.
        Reading{"LastHandAnsweredBeatLast", PredictLastHand, 1, 0, StrategyBeatLast, false, 599},
        Reading{"LastHandTurnedCopyLast", PredictLastHand, 1, 1, StrategyCopyLast, false, 599},
        Reading{"MatchFrequencyAnsweredBeatFrequent", PredictMatchFrequency, 1, 0, StrategyBeatFrequent, false, 599},
        Reading{"SuccessorAnsweredMarkov", PredictSuccessor, 1, 0, StrategyMarkov, false, 450},
        // The same strategies reading the match from this side's seat, as
        // the other side playing them in its own seat would be read.
        Reading{"LastHandOfCopyLastInItsSeat", PredictLastHand, 0, 0, StrategyCopyLast, true, 599},
        Reading{"MatchFrequencyTurnedBeatFrequentInItsSeat", PredictMatchFrequency, 0, 2, StrategyBeatFrequent, true,
                599},
        // Read from its own hands, markov's counts tie more often.
        Reading{"SuccessorTurnedMarkovInItsSeat", PredictSuccessor, 0, 2, StrategyMarkov, true, 300}),
    [](const ::testing::TestParamInfo<Reading> &info) { return std::string(info.param.name); });
