// The launcher's converter: janken's texts come out as the UTF-8 they mean
// however the stream is cut into pieces, and bad bytes do not stop it.

#include <gtest/gtest.h>

#include <string>

#include "launcher/shift_jis_to_utf8.h"
#include "match/texts.h"

// What janken writes for a menu, one round line and the prompt, and what a
// UTF-8 terminal must show for it, typed here by hand.
static std::string jankenBytes()
{
    std::string bytes;
    for (int i = 0; i < MENU_LINE_COUNT; ++i)
        bytes += MENU_LINES[i];
    bytes += ENEMY_WINS_FORMAT;
    bytes += CLOSING_PROMPT;
    return bytes;
}

static const char SHOWN[] =
    "敵を設定してください\n"
    "1:完全ランダム\n"
    "2:敵の手出しの頻度によって変化\n"
    "3:グーチョキパーをバランスよく出す(確率)\n"
    "4:グーチョキパーをランダムに1回づつ出す(絶対)\n"
    "5:相手があまり出さない手の２つを調べて、あいこになるか勝つ手を出す。\n"
    "敵が勝利した回数\t：%d\n"
    "終了するには何かキーを押してください\n";

class ShiftJisToUtf8Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        converter = openShiftJisToUtf8();
        ASSERT_NE(converter, nullptr);
    }
    void TearDown() override
    {
        if (converter != nullptr)
            closeShiftJisToUtf8(converter);
    }

    // The whole stream fed in pieces of `size` bytes, then finished.
    std::string convertInPieces(const std::string &bytes, size_t size)
    {
        std::string utf8;
        for (size_t at = 0; at < bytes.size(); at += size)
            convertShiftJis(converter, bytes.data() + at, std::min(size, bytes.size() - at), &utf8);
        finishShiftJis(converter, &utf8);
        return utf8;
    }

    ShiftJisToUtf8 *converter = nullptr;
};

TEST_F(ShiftJisToUtf8Test, JankensTextsReadAsMeantInPiecesOfAnySize)
{
    const std::string bytes = jankenBytes();
    for (size_t size : {bytes.size(), size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{64}})
        EXPECT_EQ(convertInPieces(bytes, size), SHOWN) << "pieces of " << size;
}

TEST_F(ShiftJisToUtf8Test, EveryCutIntoTwoPiecesGivesTheSameText)
{
    const std::string bytes = jankenBytes();
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        std::string utf8;
        convertShiftJis(converter, bytes.data(), cut, &utf8);
        convertShiftJis(converter, bytes.data() + cut, bytes.size() - cut, &utf8);
        finishShiftJis(converter, &utf8);
        ASSERT_EQ(utf8, SHOWN) << "cut after byte " << cut;
    }
}

struct BadStream {
    const char *name;
    std::string bytes;
    std::string shown;
};

// A failed case names its stream rather than dumping the record's bytes.
static void PrintTo(const BadStream &stream, std::ostream *out)
{
    *out << stream.name;
}

class ShiftJisToUtf8BadTest : public ShiftJisToUtf8Test, public ::testing::WithParamInterface<BadStream> {};

TEST_P(ShiftJisToUtf8BadTest, BadBytesBecomeReplacementCharacters)
{
    const BadStream &stream = GetParam();
    for (size_t size : {stream.bytes.size(), size_t{1}})
        EXPECT_EQ(convertInPieces(stream.bytes, size), stream.shown) << "pieces of " << size;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ShiftJisToUtf8BadTest,
    ::testing::Values(
        BadStream{"ByteThatStartsNothing", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        BadStream{"FirstByteWithABadSecond", "\x82\x0A" "c", "\xEF\xBF\xBD\n" "c"},
        BadStream{"FirstByteAtTheEnd", "x\x93", "x\xEF\xBF\xBD"},
        BadStream{"AsciiAndHalfWidthKatakanaPassThrough", "A\xB1", "A\xEF\xBD\xB1"}),
    [](const ::testing::TestParamInfo<BadStream> &info) { return std::string(info.param.name); });
