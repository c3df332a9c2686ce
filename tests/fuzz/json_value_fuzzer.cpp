// libFuzzer target for the shard reader's JSON: any input is refused or
// read, never crashes, and what is read writes out and reads back the same.

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "stats/json_value.h"

static std::string escaped(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char code[8];
            snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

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
        return escaped(value.text);
    case JsonValue::Array: {
        std::string out = "[";
        for (size_t i = 0; i < value.items.size(); ++i)
            out += (i ? "," : "") + written(value.items[i]);
        return out + "]";
    }
    case JsonValue::Object: {
        std::string out = "{";
        bool first = true;
        for (const auto &member : value.members) {
            out += (first ? "" : ",") + escaped(member.first) + ":" + written(member.second);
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
