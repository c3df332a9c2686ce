/*
 * Reads JSON text into a tree of JsonValue by recursive descent, in one pass and with no separate
 * token list. parseJson clears the result and starts a Reader, whose value() picks a form by its
 * first byte and calls itself for members and items. The methods share the cursor `at`, and each
 * starts where the one before it left off. A false return unwinds the whole descent at once, with
 * the message kept in the Reader until parseJson hands it out. A shape can restrict the member
 * names or end the reading early.
 */
#include "stats/json_value.h"

#include <algorithm>

namespace {

// Deep enough for a shard, shallow enough that no input can exhaust the stack.
const int MAX_DEPTH = 16;

// Serves a single parse: nothing winds the cursor or the error back after a failure. It holds
// `text` by reference, so the string must outlive it.
struct Reader {
    const std::string &text;
    size_t at;
    std::string error;
    JsonShape shape;
    bool stopped = false;  // at shape.stopBefore

    // Returns false so that callers can write `return fail(...)`. The first message wins, and the
    // byte is counted from 1: a failure with `at` at 0 reads "at byte 1".
    bool fail(const char *what)
    {
        if (error.empty())
            error = std::string(what) + " at byte " + std::to_string(at + 1);
        return false;
    }

    void skipSpace()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }

    // Moves the cursor along with the word, so a mismatch is reported where it stands: "trve"
    // fails at byte 3. What follows the word is left to the caller, so "nullx" passes here and the
    // x is refused afterwards.
    bool literal(const char *word)
    {
        for (size_t i = 0; word[i] != '\0'; ++i, ++at) {
            if (at >= text.size() || text[at] != word[i])
                return fail("an unknown word");
        }
        return true;
    }

    // Shifts one digit into `*value`, which the caller must start at 0: the digits 00e9 give 0, 0,
    // 14 and then 233.
    bool hexDigit(unsigned *value)
    {
        if (at >= text.size())
            return fail("a short escape");
        const char c = text[at++];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return fail("a bad escape");
        *value = *value * 16 + static_cast<unsigned>(digit);
        return true;
    }

    // Writes one code point in one to four bytes: 0xE9 becomes 0xC3 0xA9. It does not check for
    // surrogates, which string() has combined or refused before calling.
    static void appendUtf8(std::string *out, unsigned code)
    {
        if (code < 0x80) {
            *out += static_cast<char>(code);
        } else if (code < 0x800) {
            *out += static_cast<char>(0xC0 | (code >> 6));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out += static_cast<char>(0xE0 | (code >> 12));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | (code >> 18));
            *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Expects the cursor on the opening quote and leaves it after the closing one. Text is
    // appended, so `out` should come in empty. Bytes from 0x80 up are copied as they are, without
    // a check that they form valid UTF-8.
    bool string(std::string *out)
    {
        ++at;  // the opening quote
        for (;;) {
            if (at >= text.size())
                return fail("an unended string");
            // Unsigned, because where char is signed the bytes from 0x80 up would be negative and
            // fall under the control character test below.
            const unsigned char c = static_cast<unsigned char>(text[at++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return fail("a control character in a string");
            if (c != '\\') {
                *out += static_cast<char>(c);
                continue;
            }
            if (at >= text.size())
                return fail("an unended string");
            const char escape = text[at++];
            switch (escape) {
            case '"': *out += '"'; break;
            case '\\': *out += '\\'; break;
            case '/': *out += '/'; break;
            case 'b': *out += '\b'; break;
            case 'f': *out += '\f'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            case 't': *out += '\t'; break;
            case 'u': {
                unsigned code = 0;
                for (int i = 0; i < 4; ++i) {
                    if (!hexDigit(&code))
                        return false;
                }
                // A code point above 0xFFFF comes as two escapes, high half first. For D83D and
                // DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                if (code >= 0xD800 && code < 0xDC00) {
                    unsigned low = 0;
                    if (at + 1 >= text.size() || text[at] != '\\' || text[at + 1] != 'u')
                        return fail("half a surrogate pair");
                    at += 2;
                    for (int i = 0; i < 4; ++i) {
                        if (!hexDigit(&low))
                            return false;
                    }
                    if (low < 0xDC00 || low >= 0xE000)
                        return fail("half a surrogate pair");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code < 0xE000) {
                    // A low half with no high half before it stands for no character.
                    return fail("half a surrogate pair");
                }
                appendUtf8(out, code);
                break;
            }
            default:
                return fail("a bad escape");
            }
        }
    }

    // Needs a byte at the cursor, which value() has checked. As value() sends every unrecognised
    // first byte here, a stray letter is reported as a bad number.
    bool integer(int64_t *out)
    {
        const bool negative = text[at] == '-';
        if (negative)
            ++at;
        if (at >= text.size() || text[at] < '0' || text[at] > '9')
            return fail("a bad number");
        // A zero on its own passes, and so does "-0", which reads as 0.
        if (text[at] == '0' && at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9')
            return fail("a number with a leading zero");
        uint64_t magnitude = 0;
        // The negative range reaches one further, so that INT64_MIN can be read. Its magnitude
        // does not fit an int64_t, hence the unsigned arithmetic up to the final conversion.
        const uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            const uint64_t digit = static_cast<uint64_t>(text[at] - '0');
            // Tested before multiplying, so the magnitude never passes the limit. With
            // 922337203685477580 read and a positive limit ending in 5807, a next digit 7 is still
            // taken, while 8 lowers the quotient to ...579 and is refused.
            if (magnitude > (limit - digit) / 10)
                return fail("a number too large");
            magnitude = magnitude * 10 + digit;
            ++at;
        }
        if (at < text.size() && (text[at] == '.' || text[at] == 'e' || text[at] == 'E'))
            return fail("a number that is not whole");
        *out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
        return true;
    }

    // Fills `out`, which must be freshly made, since members and items are added to what it holds.
    // `depth` is 0 for the outermost value and grows by one for each object or array around it.
    bool value(JsonValue *out, int depth)
    {
        // Depth 16 is still read: sixteen nested arrays may hold a number, but a seventeenth can
        // only be empty.
        if (depth > MAX_DEPTH)
            return fail("nesting too deep");
        skipSpace();
        if (at >= text.size())
            return fail("the end of the text");
        const char c = text[at];
        if (c == '{') {
            out->kind = JsonValue::Object;
            ++at;
            skipSpace();
            // The empty object is settled before the loop, where a name is required each time
            // round. That is why a comma before the closing brace is refused.
            if (at < text.size() && text[at] == '}') {
                ++at;
                return true;
            }
            for (;;) {
                skipSpace();
                if (at >= text.size() || text[at] != '"')
                    return fail("a member without a name");
                // Kept so that an unknown name is reported at its opening quote instead of after
                // it.
                const size_t nameAt = at;
                std::string name;
                if (!string(&name))
                    return false;
                // Comes before the test of known names, so the stopping name need not be among
                // them. The same name deeper down is read as an ordinary member.
                if (depth == 0 && shape.stopBefore != nullptr && name == shape.stopBefore) {
                    stopped = true;
                    return true;
                }
                if (shape.knownNames != nullptr && std::find(shape.knownNames->begin(), shape.knownNames->end(),
                                                              name) == shape.knownNames->end()) {
                    at = nameAt;
                    return fail("an unknown member");
                }
                skipSpace();
                if (at >= text.size() || text[at] != ':')
                    return fail("a member without a colon");
                ++at;
                JsonValue member;
                if (!value(&member, depth + 1))
                    return false;
                // emplace leaves an existing entry alone and says so, which is how a repeated name
                // is caught, after its second value has been read.
                if (!out->members.emplace(name, std::move(member)).second)
                    return fail("a member named twice");
                skipSpace();
                if (at < text.size() && text[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < text.size() && text[at] == '}') {
                    ++at;
                    return true;
                }
                return fail("an unended object");
            }
        }
        if (c == '[') {
            out->kind = JsonValue::Array;
            ++at;
            skipSpace();
            if (at < text.size() && text[at] == ']') {
                ++at;
                return true;
            }
            for (;;) {
                JsonValue item;
                if (!value(&item, depth + 1))
                    return false;
                // Integers go to the compact list until something else turns up. For [1, 2, "x",
                // 3], the "x" moves 1 and 2 into `items` and follows them; the 3 then goes to
                // `items` too, as that is no longer empty.
                if (item.kind == JsonValue::Integer && out->items.empty()) {
                    out->integers.push_back(item.integer);
                } else {
                    // Not whole numbers only: those so far become items.
                    for (const int64_t integer : out->integers) {
                        out->items.emplace_back();
                        out->items.back().kind = JsonValue::Integer;
                        out->items.back().integer = integer;
                    }
                    out->integers.clear();
                    out->items.push_back(std::move(item));
                }
                skipSpace();
                if (at < text.size() && text[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < text.size() && text[at] == ']') {
                    ++at;
                    return true;
                }
                return fail("an unended array");
            }
        }
        if (c == '"') {
            out->kind = JsonValue::String;
            return string(&out->text);
        }
        // One letter decides the kind, and literal() then checks the whole word.
        if (c == 't' || c == 'f') {
            out->kind = JsonValue::Bool;
            out->boolean = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            out->kind = JsonValue::Null;
            return literal("null");
        }
        out->kind = JsonValue::Integer;
        return integer(&out->integer);
    }
};

}  // namespace

// Any other kind has no members and so gives null too. The pointer leads into this value's own map
// and lasts only as long as that entry does. `name` itself must not be null.
const JsonValue *JsonValue::member(const char *name) const
{
    const auto found = members.find(name);
    return found == members.end() ? nullptr : &found->second;
}

// `value` is cleared first and may be partly filled after a failure, so use it only when this
// returns true. `error` is written only on failure.
bool parseJson(const std::string &text, JsonValue *value, std::string *error, const JsonShape &shape)
{
    Reader reader{text, 0, std::string(), shape};
    *value = JsonValue{};
    if (!reader.value(value, 0)) {
        *error = reader.error;
        return false;
    }
    // A document that ends without the stopping member is a failure, even if it is well formed.
    // Once stopped, the rest of the text is not looked at.
    if (shape.stopBefore != nullptr) {
        if (reader.stopped)
            return true;
        *error = std::string("no member ") + shape.stopBefore;
        return false;
    }
    reader.skipSpace();
    if (reader.at != text.size()) {
        reader.fail("more after the end");
        *error = reader.error;
        return false;
    }
    return true;
}
