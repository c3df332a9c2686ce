/*
 * Runs parseJson on short texts and checks the tree of JsonValue it fills, or the error it
 * reports. An array of nothing but whole numbers lands in `integers`, while one with anything else
 * in it lands in `items`, so a reader of the tree has to know which to look at. The last test
 * passes a JsonShape, which limits the member names allowed and can end the parse early at a named
 * member. Positions in errors count bytes from 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // Whole numbers only: kept as numbers, not as values.
    EXPECT_TRUE(a->items.empty());
    // Both ends of the int64_t range are read exactly; one step beyond either is refused in the
    // next test.
    EXPECT_EQ(a->integers, (std::vector<int64_t>{1, -2, INT64_MAX, INT64_MIN}));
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
        // Only a part of the message, since the full one may also give the position.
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

// 1 and 2 stand before the string that makes the array mixed, yet they too must end up in `items`,
// in their places. The inner [4] is judged by itself and keeps its number in `integers`.
TEST(JsonValueTest, AnArrayOfOtherThingsKeepsItsNumbersAsItems)
{
    JsonValue value;
    std::string error;
    ASSERT_TRUE(parseJson("[1, 2, \"x\", 3, [], [4]]", &value, &error)) << error;
    EXPECT_TRUE(value.integers.empty());
    ASSERT_EQ(value.items.size(), 6u);
    const JsonValue::Kind kinds[] = {JsonValue::Integer, JsonValue::Integer, JsonValue::String,
                                     JsonValue::Integer, JsonValue::Array, JsonValue::Array};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(value.items[i].kind, kinds[i]) << i;
    EXPECT_EQ(value.items[1].integer, 2);
    EXPECT_EQ(value.items[3].integer, 3);
    EXPECT_EQ(value.items[5].integers, std::vector<int64_t>{4});
}

TEST(JsonValueTest, AKnownShapeRefusesOtherNamesWhereTheyStandAndCanStopAtAMember)
{
    const std::vector<std::string> known = {"a", "b", "c"};
    JsonValue value;
    std::string error;
    // Refused at the name, before a value that is not even JSON.
    EXPECT_FALSE(parseJson("{\"a\": 1, \"zz\": [1, 2, !!!", &value, &error, JsonShape{&known, nullptr}));
    // Byte 10 is the opening quote of "zz".
    EXPECT_EQ(error, "an unknown member at byte 10");
    // At any depth.
    EXPECT_FALSE(parseJson("{\"a\": [{\"b\": 1, \"d\": 2}]}", &value, &error, JsonShape{&known, nullptr}));
    EXPECT_EQ(error, "an unknown member at byte 17");
    ASSERT_TRUE(parseJson("{\"a\": [{\"b\": 1}], \"c\": 2}", &value, &error, JsonShape{&known, nullptr})) << error;
    // The head: what comes before `c`, however the rest goes on or ends.
    ASSERT_TRUE(parseJson("{\"a\": 1, \"b\": {\"c\": 5}, \"c\": [1, 2, !!!", &value, &error,
                          JsonShape{&known, "c"}))
        << error;
    // `value` held a and c from the parse before: two members now means that a parse replaces the
    // old ones. The c inside b did not stop the parse, only the outermost one did.
    EXPECT_EQ(value.members.size(), 2u);
    EXPECT_EQ(value.member("a")->integer, 1);
    EXPECT_EQ(value.member("b")->member("c")->integer, 5);
    // Stopping early excuses only what follows c. A text that ends before reaching it is still
    // unended, at byte 16, one past its 15 bytes, and a complete object without c is refused as
    // well.
    EXPECT_FALSE(parseJson("{\"a\": 1, \"b\": 2", &value, &error, JsonShape{&known, "c"}));
    EXPECT_EQ(error, "an unended object at byte 16");
    EXPECT_FALSE(parseJson("{\"a\": 1}", &value, &error, JsonShape{&known, "c"}));
    EXPECT_EQ(error, "no member c");
}
