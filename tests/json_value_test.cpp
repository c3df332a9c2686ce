#include <gtest/gtest.h>

#include <string>

#include "stats/json_value.h"

TEST(JsonValueTest, ReadsWhatAShardHolds)
{
    JsonValue value;
    std::string error;
    ASSERT_TRUE(parseJson(" {\"a\": [1, -2, 9223372036854775807, -9223372036854775808], \"b\": \"x\\u00e9\\ud83d\\ude00\\n\","
                          " \"c\": true, \"d\": null, \"e\": {}} \n",
                          &value, &error))
        << error;
    const JsonValue *a = value.member("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->items.size(), 4u);
    EXPECT_EQ(a->items[1].integer, -2);
    EXPECT_EQ(a->items[2].integer, INT64_MAX);
    EXPECT_EQ(a->items[3].integer, INT64_MIN);
    EXPECT_EQ(value.member("b")->text, "x\xc3\xa9\xf0\x9f\x98\x80\n");
    EXPECT_TRUE(value.member("c")->boolean);
    EXPECT_EQ(value.member("d")->kind, JsonValue::Null);
    EXPECT_EQ(value.member("e")->kind, JsonValue::Object);
    EXPECT_EQ(value.member("f"), nullptr);
}

TEST(JsonValueTest, RefusesWhatIsNotExactlyJsonOfCounts)
{
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"", "the end of the text at byte 1"},
        {"[1, 2", "an unended array"},
        {"{\"a\": 1 \"b\": 2}", "an unended object"},
        {"{\"a\": 1, \"a\": 2}", "a member named twice"},
        {"[1.5]", "a number that is not whole"},
        {"[1e3]", "a number that is not whole"},
        {"[01]", "a leading zero"},
        {"[9223372036854775808]", "a number too large"},
        {"[-9223372036854775809]", "a number too large"},
        {"\"a\tb\"", "a control character"},
        {"\"\\ud800\"", "half a surrogate pair"},
        {"\"\\udc00\"", "half a surrogate pair"},
        {"\"\\x\"", "a bad escape"},
        {"[tru]", "an unknown word"},
        {"[] []", "more after the end at byte 4"},
        {"[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]", "nesting too deep"},
    };
    for (const auto &c : cases) {
        JsonValue value;
        std::string error;
        EXPECT_FALSE(parseJson(c.text, &value, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}
