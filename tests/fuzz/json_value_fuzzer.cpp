// libFuzzer target for the shard reader's JSON: any input is refused or
// read, never crashes, and what is read writes out and reads back the same.

#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "stats/data_rows.h"
#include "stats/json_value.h"

static std::string written(const JsonValue &value)
{
    switch (value.kind) {
    case JsonValue::Null:
        return "null";
    case JsonValue::Bool:
        return value.boolean ? "true" : "false";
    case JsonValue::Integer:
        return std::to_string(value.integer);
    case JsonValue::String:
        return jsonString(value.text);
    case JsonValue::Array: {
        // Whole numbers only, or anything else: never both.
        if (!value.items.empty() && !value.integers.empty())
            abort();
        std::string out = "[";
        for (size_t i = 0; i < value.items.size(); ++i)
            out += (i ? "," : "") + written(value.items[i]);
        for (size_t i = 0; i < value.integers.size(); ++i)
            out += (i ? "," : "") + std::to_string(value.integers[i]);
        return out + "]";
    }
    case JsonValue::Object: {
        std::string out = "{";
        bool first = true;
        for (const auto &member : value.members) {
            out += (first ? "" : ",") + jsonString(member.first) + ":" + written(member.second);
            first = false;
        }
        return out + "}";
    }
    }
    return "";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    JsonValue value;
    std::string error;
    if (!parseJson(text, &value, &error)) {
        if (error.empty())
            abort();
        return 0;
    }
    const std::string once = written(value);
    JsonValue again;
    if (!parseJson(once, &again, &error) || written(again) != once)
        abort();
    return 0;
}
