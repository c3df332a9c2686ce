#ifndef JANKEN_STATS_JSON_VALUE_H
#define JANKEN_STATS_JSON_VALUE_H

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

// A JSON document as read back from a shard: objects, arrays, strings,
// whole numbers, true, false and null. Numbers with a fraction or an
// exponent are refused, so that every count reads back exactly.
struct JsonValue {
    enum Kind { Null, Bool, Integer, String, Array, Object };
    Kind kind = Null;
    bool boolean = false;
    int64_t integer = 0;
    std::string text;
    // An array's items; an array of whole numbers only keeps them in
    // `integers` instead, eight bytes each, and `items` is empty.
    std::vector<JsonValue> items;
    std::vector<int64_t> integers;
    std::map<std::string, JsonValue> members;

    // A member of an object, or null when there is none.
    const JsonValue *member(const char *name) const;
};

// What a reader of a known shape allows.
struct JsonShape {
    // The only member names taken, at any depth, when given: any other is
    // refused where it stands, before its value is read.
    const std::vector<std::string> *knownNames = nullptr;
    // When given, the reading ends at this member of the outermost object,
    // before its value, with the members before it read: the head of a
    // document whose size that head tells.
    const char *stopBefore = nullptr;
};

// Parses the whole of `text` (or its head, as `shape` says). On failure
// `error` says what was wrong and at which byte.
bool parseJson(const std::string &text, JsonValue *value, std::string *error, const JsonShape &shape = JsonShape());

#endif
