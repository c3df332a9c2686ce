/*
 * Runs readDecimal over a table of byte strings, each written to a real file so that the reader
 * works on a FILE stream. A case checks three things: whether a number was stored, which one, and
 * which bytes are left for the next read. Numbers beyond the int32_t range are expected to be
 * stored as the nearest limit.
 */
#include "console/menu_number.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

struct MenuEntry {
    const char *name;
    std::string input;
    bool stored;
    int32_t value;     // what is stored, when something is
    // White space and a sign already read stay consumed even when nothing is stored: "--1\n"
    // leaves "-1\n".
    std::string left;  // what a later read of the stream would still see
};

// A case is listed and reported by its name, not its bytes.
void PrintTo(const MenuEntry &c, std::ostream *out)
{
    *out << c.name;
}

// Reads on from wherever readDecimal stopped, so a byte taken too many or too few shows up in the
// result.
static std::string readRest(FILE *in)
{
    std::string rest;
    // An int holds EOF apart from every byte value, so a 0xff byte would not end the loop.
    for (int c = getc(in); c != EOF; c = getc(in))
        rest += static_cast<char>(c);
    return rest;
}

class MenuNumberTest : public ::testing::TestWithParam<MenuEntry> {};

TEST_P(MenuNumberTest, StoresWhatScanfWouldAndLeavesTheRest)
{
    const MenuEntry entry = GetParam();
    // A file named after the case: tmpfile() names collide between test
    // processes running at once on Windows.
    const std::string path = ::testing::TempDir() + "janken_menu_entry_" + entry.name;
    // Binary mode keeps Windows from translating the "\r" and "\n" bytes that the cases count.
    FILE *in = fopen(path.c_str(), "w+b");
    ASSERT_NE(in, nullptr);
    fwrite(entry.input.data(), 1, entry.input.size(), in);
    // A stream open for update must be repositioned between writing and reading.
    rewind(in);
    // No case stores -777, so a write on a failed read would be seen.
    const int32_t untouched = -777;
    int32_t value = untouched;

    const bool stored = readDecimal(in, &value);

    EXPECT_EQ(stored, entry.stored);
    EXPECT_EQ(value, entry.stored ? entry.value : untouched);
    EXPECT_EQ(readRest(in), entry.left);
    fclose(in);
    remove(path.c_str());
}

static std::string millionDigits()
{
    return std::string(1000000, '9') + "\n";
}

// Each name serves as test name and file name suffix, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Entries, MenuNumberTest,
    ::testing::Values(
        MenuEntry{"Digit", "3\n", true, 3, "\n"},
        MenuEntry{"PlusSign", "+5\n", true, 5, "\n"},
        MenuEntry{"LettersAfter", "4abc\n", true, 4, "abc\n"},
        MenuEntry{"BlankLinesBefore", "  \n\n 2 3\n", true, 2, " 3\n"},
        MenuEntry{"AllWhiteSpace", "\t\v\f\r 7", true, 7, ""},
        MenuEntry{"LeadingZeros", "007", true, 7, ""},
        MenuEntry{"FullWidthUtf8", "\xef\xbc\x93\n", false, 0, "\xef\xbc\x93\n"},
        MenuEntry{"FullWidthShiftJis", "\x82\x52\n", false, 0, "\x82\x52\n"},
        MenuEntry{"SignAlone", "-\n", false, 0, "\n"},
        MenuEntry{"SignThenSpace", "- 1\n", false, 0, " 1\n"},
        MenuEntry{"TwoSigns", "--1\n", false, 0, "-1\n"},
        MenuEntry{"Empty", "", false, 0, ""},
        MenuEntry{"OnlyWhiteSpace", " \n\n", false, 0, ""},
        MenuEntry{"NulByte", std::string("\0" "5\n", 3), false, 0, std::string("\0" "5\n", 3)},
        MenuEntry{"MinusOne", "-1\n", true, -1, "\n"},
        MenuEntry{"Zero", "0", true, 0, ""},
        MenuEntry{"MinusZero", "-0", true, 0, ""},
        MenuEntry{"Largest", "2147483647", true, INT32_MAX, ""},
        MenuEntry{"OneAboveLargest", "2147483648", true, INT32_MAX, ""},
        MenuEntry{"Smallest", "-2147483648", true, INT32_MIN, ""},
        MenuEntry{"OneBelowSmallest", "-2147483649", true, INT32_MIN, ""},
        MenuEntry{"FarAboveLargest", "99999999999999999999999x", true, INT32_MAX, "x"},
        MenuEntry{"MillionDigits", millionDigits(), true, INT32_MAX, "\n"},
        MenuEntry{"MillionDigitsNegative", "-" + millionDigits(), true, INT32_MIN, "\n"}),
    [](const ::testing::TestParamInfo<MenuEntry> &info) { return std::string(info.param.name); });
