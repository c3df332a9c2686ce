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
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    // A member of an object, or null when there is none.
    const JsonValue *member(const char *name) const;
};

// Parses the whole of `text`. On failure `error` says what was wrong and
// at which byte.
bool parseJson(const std::string &text, JsonValue *value, std::string *error);

#endif
