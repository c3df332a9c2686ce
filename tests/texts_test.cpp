/*
 * Checks the program's Shift_JIS texts by decoding them to UTF-8 and comparing them with the
 * Japanese written here, then checks their byte lengths and line ends. The report format is also
 * searched for its single %d.
 */
#include "match/texts.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <string.h>

#include <string>

// Decodes Shift_JIS bytes with the C library's converter; an invalid byte
// fails the test.
static std::string decodeShiftJis(const char *bytes)
{
    iconv_t converter = iconv_open("UTF-8", "SHIFT_JIS");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    char decoded[512];
    char *in = const_cast<char *>(bytes);
    size_t inLeft = strlen(bytes);
    char *out = decoded;
    size_t outLeft = sizeof decoded;
    // iconv moves `out` past what it wrote, so the result needs no terminator. It returns -1 for a
    // cut-off character or a full buffer too.
    size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    EXPECT_NE(result, static_cast<size_t>(-1)) << "not valid Shift_JIS: " << bytes;
    EXPECT_EQ(inLeft, 0u);
    return std::string(decoded, out);
}

struct Text {
    const char *name;
    const char *bytes;
    const char *utf8;
    size_t length;
};

// A case is listed and reported by its name, not its bytes.
void PrintTo(const Text &c, std::ostream *out)
{
    *out << c.name;
}

// Lengths count Shift_JIS bytes, not UTF-8: MenuLine1 has ten two-byte characters and a newline,
// 21.
const Text TEXTS[] = {
    {"MenuLine1", MENU_LINES[0], u8"敵を設定してください\n", 21},
    {"MenuLine2", MENU_LINES[1], u8"1:完全ランダム\n", 15},
    {"MenuLine3", MENU_LINES[2], u8"2:敵の手出しの頻度によって変化\n", 31},
    {"MenuLine4", MENU_LINES[3], u8"3:グーチョキパーをバランスよく出す(確率)\n", 41},
    {"MenuLine5", MENU_LINES[4], u8"4:グーチョキパーをランダムに1回づつ出す(絶対)\n", 46},
    {"MenuLine6", MENU_LINES[5], u8"5:相手があまり出さない手の２つを調べて、あいこになるか勝つ手を出す。\n", 69},
    {"EnemyWins", ENEMY_WINS_FORMAT, u8"敵が勝利した回数\t：%d\n", 22},
    {"ClosingPrompt", CLOSING_PROMPT, u8"終了するには何かキーを押してください\n", 37},
};

class TextTest : public ::testing::TestWithParam<Text> {};

TEST_P(TextTest, DecodesToItsJapaneseAndHasItsLength)
{
    const Text text = GetParam();
    EXPECT_EQ(decodeShiftJis(text.bytes), text.utf8);
    EXPECT_EQ(strlen(text.bytes), text.length);
    EXPECT_EQ(strchr(text.bytes, '\r'), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryText, TextTest, ::testing::ValuesIn(TEXTS),
                         [](const ::testing::TestParamInfo<Text> &info) { return info.param.name; });

TEST(ReportFormatTest, HoldsOneConversionOnly)
{
    // A plain byte search works, as the second byte of a Shift_JIS character is never as low as
    // '%'. Even an escaped "%%" would fail here.
    const char *percent = strchr(ENEMY_WINS_FORMAT, '%');
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent[1], 'd');
    EXPECT_EQ(strchr(percent + 1, '%'), nullptr);
}
