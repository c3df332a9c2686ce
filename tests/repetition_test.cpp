#include "player/repetition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

// The repetition finder against a search of the whole window, symbol by
// symbol, over sequences long enough to fill the window several times.

struct Repetition {
    int32_t length;  // 0: none
    int32_t next;  // window index after the first earlier occurrence
};

// The longest suffix of `window` that also ends earlier in it, at its first
// such end: every end tried for every length up to `longest`, which may be
// one more than the window without its last symbol had (a repetition one
// longer would make its own first part a longer one there).
static Repetition searchWindow(const std::vector<int32_t> &window, int32_t longest)
{
    const int32_t n = static_cast<int32_t>(window.size());
    for (int32_t length = std::min(longest, n - 1); length >= 1; --length) {
        for (int32_t end = length - 1; end <= n - 2; ++end) {
            bool same = true;
            for (int32_t i = 0; i < length && same; ++i)
                same = window[end - i] == window[n - 1 - i];
            if (same)
                return {length, end + 1};
        }
    }
    return {0, 0};
}

// Symbols with long repetitions in them: runs of one symbol, cycles, copies
// of earlier stretches (some altered at one place), and noise.
static std::vector<int32_t> sequenceWithRepeats(int32_t symbols, int32_t count, uint32_t seed)
{
    std::mt19937 generator(seed);
    auto below = [&generator](int32_t n) { return static_cast<int32_t>(generator() % static_cast<uint32_t>(n)); };
    std::vector<int32_t> sequence;
    while (static_cast<int32_t>(sequence.size()) < count) {
        const int32_t stretch = 1 + below(40);
        switch (below(4)) {
        case 0: {
            const int32_t symbol = below(symbols);
            for (int32_t i = 0; i < stretch; ++i)
                sequence.push_back(symbol);
            break;
        }
        case 1: {
            const int32_t period = 1 + below(4);
            for (int32_t i = 0; i < stretch; ++i)
                sequence.push_back((i % period) % symbols);
            break;
        }
        case 2:
            if (!sequence.empty()) {
                const int32_t from = below(static_cast<int32_t>(sequence.size()));
                const int32_t changed = below(stretch + 5);
                for (int32_t i = 0; i < stretch; ++i)
                    sequence.push_back(i == changed ? below(symbols) : sequence[from + i]);
            }
            break;
        default:
            for (int32_t i = 0; i < stretch; ++i)
                sequence.push_back(below(symbols));
            break;
        }
    }
    sequence.resize(static_cast<size_t>(count));
    return sequence;
}

static RepetitionFinder finder;  // too large for a test's stack frame

class RepetitionTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(RepetitionTest, FindsWhatASearchOfTheWindowFinds)
{
    const int32_t symbols = GetParam();
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        const std::vector<int32_t> sequence = sequenceWithRepeats(symbols, 3 * REPETITION_WINDOW + 77, seed);
        clearRepetition(&finder, symbols);
        std::vector<int32_t> window;
        Repetition expected = {0, 0};
        for (size_t i = 0; i < sequence.size(); ++i) {
            const int32_t droppedBefore = finder.dropped;
            appendRepetition(&finder, sequence[i], static_cast<uint8_t>(i % 251));
            // The window: all the symbols the finder says it still holds.
            ASSERT_EQ(finder.dropped + finder.count, static_cast<int32_t>(i + 1));
            ASSERT_LE(finder.count, REPETITION_WINDOW);
            ASSERT_GE(finder.count, i + 1 < static_cast<size_t>(REPETITION_WINDOW) ? static_cast<int32_t>(i + 1)
                                                                                     : REPETITION_KEPT);
            window.assign(sequence.begin() + finder.dropped, sequence.begin() + static_cast<long>(i + 1));
            // A window that dropped its oldest symbols may have lost them.
            const int32_t longest = finder.dropped == droppedBefore ? expected.length + 1 : finder.count;
            expected = searchWindow(window, longest);
            ASSERT_EQ(finder.matchLength, expected.length) << "seed " << seed << ", symbol " << i;
            if (expected.length == 0) {
                EXPECT_EQ(repetitionNextPayload(&finder), -1);
                continue;
            }
            ASSERT_EQ(finder.matchNext, expected.next) << "seed " << seed << ", symbol " << i;
            // The payload is the one appended with the symbol that followed.
            EXPECT_EQ(repetitionNextPayload(&finder), (finder.dropped + expected.next) % 251);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Alphabets, RepetitionTest, ::testing::Values(3, 9),
                         [](const ::testing::TestParamInfo<int32_t> &info) {
                             return std::to_string(info.param) + "Symbols";
                         });

TEST(RepetitionCases, ShortSequencesByHand)
{
    struct Case {
        std::vector<int32_t> symbols;
        int32_t length;
        int32_t next;
    };
    const Case cases[] = {
        {{0}, 0, 0},  // nothing earlier
        {{0, 1, 2}, 0, 0},  // no symbol twice
        {{0, 0}, 1, 1},  // the first 0 is followed by the second
        {{0, 0, 0, 0}, 3, 3},  // "000" first ends at index 2
        {{0, 1, 2, 0, 1}, 2, 2},  // "01" at the start, followed by 2
        {{2, 1, 0, 2, 1, 1, 2, 1}, 2, 2},  // "21" first at the start, not at 3
    };
    for (const Case &c : cases) {
        clearRepetition(&finder, 3);
        for (int32_t symbol : c.symbols)
            appendRepetition(&finder, symbol, static_cast<uint8_t>(symbol));
        EXPECT_EQ(finder.matchLength, c.length) << c.symbols.size();
        if (c.length > 0) {
            EXPECT_EQ(finder.matchNext, c.next) << c.symbols.size();
        }
    }
}
