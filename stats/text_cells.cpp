/*
 * Makes the short texts that tables are built from: numbers as cells, names cut and told apart,
 * lists and prose wrapped to a width, sparklines, verdict marks and colours, and the lines that
 * tell how to repeat a run. Each function builds its result from its arguments alone and returns a
 * new string. Figures pass through formattedText, which sizes its buffer to fit, while the cells
 * of bounded length use small fixed buffers. isShownText stands apart: it makes no text but judges
 * whether one can be displayed.
 */
#include "stats/text_cells.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "command_line/form.h"
#include "command_line/run_key.h"

std::string pValueText(double p)
{
    if (!isfinite(p))
        return "n/a";
    if (p < 1e-6)
        return "<1e-6";
    char text[32];
    // Two decimals, so that a column of them lines up (0.90 beside 0.55);
    // below 0.01, two significant figures.
    snprintf(text, sizeof text, p >= 0.01 ? "%.2f" : "%.2g", p);
    return text;
}

std::string compactCount(int64_t count)
{
    char text[32];
    // Rounded to the nearest, halves up: 14970 is 15k, and 999500 already 1M.
    const long long thousands = (count + 500) / 1000;
    // The count itself is tested here, not its rounded thousands: 600 would already round to 1k.
    if (count < 1000)
        snprintf(text, sizeof text, "%lld", static_cast<long long>(count));
    else if (thousands < 1000)
        snprintf(text, sizeof text, "%lldk", thousands);
    else
        snprintf(text, sizeof text, "%lldM", static_cast<long long>((count + 500000) / 1000000));
    return text;
}

SideNames sideNames(const std::vector<Contender> &side)
{
    SideNames names;
    names.names = distinctNames(side);
    // Names and labels are filled in the order of the side, so one index serves all three.
    for (size_t i = 0; i < side.size(); ++i)
        names.labels.push_back(numberedLabel(side[i], names.names[i]));
    return names;
}

std::vector<std::string> distinctWithin(std::vector<std::string> texts, size_t width)
{
    for (std::string &text : texts)
        text = text.substr(0, width);
    // Numbering a clash can make another; a few passes settle any real field.
    for (int pass = 0; pass < 8; ++pass) {
        bool clashed = false;
        std::vector<std::string> numbered = texts;
        for (size_t i = 0; i < texts.size(); ++i) {
            const long long alike = std::count(texts.begin(), texts.end(), texts[i]);
            if (alike < 2)
                continue;
            clashed = true;
            // Counts the equal texts before this one in the unchanged list, so the first gets 1
            // and the second 2: at width 4, alphabet and alphanumeric are both cut to alph and
            // become alp1 and alp2.
            const long long n = std::count(texts.begin(), texts.begin() + static_cast<long>(i), texts[i]) + 1;
            const std::string number = std::to_string(n);
            // The text gives up as many bytes as the number takes, so a tenth alph becomes al10.
            numbered[i] = texts[i].substr(0, width > number.size() ? width - number.size() : 0) + number;
        }
        texts = numbered;
        if (!clashed)
            break;
    }
    return texts;
}

std::string wrappedList(const std::string &head, const std::vector<std::string> &entries, size_t width)
{
    std::string text, line = head;
    bool first = true;
    for (const std::string &entry : entries) {
        const std::string piece = first ? entry : ", " + entry;
        // The extra 1 keeps room for the comma that ends a broken line. At width 10, "A: bb" takes
        // ", cc" since 5 + 4 + 1 is 10, but a further ", dd" goes to the next line. The first
        // entry stays beside the head whatever its length.
        if (!first && line.size() + piece.size() + 1 > width) {
            text += line + ",\n";
            line = "  " + entry;
        } else {
            line += piece;
        }
        first = false;
    }
    return text + line + "\n";
}

// The columns of a UTF-8 text: its characters, not its bytes.
static size_t textWidth(const std::string &text)
{
    size_t width = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte é is one
    // column.
    for (const char c : text)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

std::string wrappedParagraphs(const std::string &text, size_t width, size_t indent)
{
    std::string result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // The line's own leading spaces stay; the rest is words.
        size_t at = text.find_first_not_of(' ', start);
        if (at == std::string::npos || at > end)
            at = end;
        std::string line = text.substr(start, at - start);
        bool lineHasWord = false;
        while (at < end) {
            size_t wordEnd = text.find(' ', at);
            // The next space may lie on a later line of the text, so the word is held to the end
            // of this one.
            if (wordEnd == std::string::npos || wordEnd > end)
                wordEnd = end;
            const std::string word = text.substr(at, wordEnd - at);
            // Asking for a word rather than for a non-empty line keeps an overlong word from
            // leaving a line of bare indent above it.
            if (lineHasWord && textWidth(line) + 1 + textWidth(word) > width) {
                result += line + "\n";
                line = std::string(indent, ' ') + word;
            } else {
                line += (lineHasWord ? " " : "") + word;
            }
            lineHasWord = true;
            // Runs of spaces between words are skipped and come out as one space.
            at = text.find_first_not_of(' ', wordEnd);
            if (at == std::string::npos || at > end)
                at = end;
        }
        // A line end is written only where the text had one, so a last line without it stays so.
        result += line + (end < text.size() ? "\n" : "");
        start = end + 1;
    }
    return result;
}

size_t proseWidth(int width)
{
    // A width of 120 gives 79, 60 gives 59 and 5 gives 8. The floor also keeps a zero or negative
    // width from turning into a huge size_t.
    return static_cast<size_t>(std::max(8, std::min(width, 80) - 1));
}

std::string formattedText(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The measuring pass uses up its argument list, so the writing pass needs a copy taken before
    // it.
    va_copy(again, arguments);
    const int length = vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) {
        // vsnprintf also writes a terminating zero, which needs the extra byte and is left out of
        // the string.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

std::string figureText(double value, int decimals, bool withSign)
{
    if (isinf(value))
        return value < 0 ? "-inf" : withSign ? "+inf" : "inf";
    const char *format = withSign ? "%+.*f" : "%.*f";
    const std::string text = formattedText(format, decimals, value);
    // What rounds to nothing is shown as a zero, whichever side it lies.
    if (text[0] == '-' && strtod(text.c_str(), nullptr) == 0.0)
        return formattedText(format, decimals, 0.0);
    return text;
}

std::string figureIntervalText(Interval interval, int decimals, bool withSign)
{
    return figureText(interval.low, decimals, withSign) + " to " + figureText(interval.high, decimals, withSign);
}

std::string counted(int64_t count, const char *one, const char *many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string sparkline(const std::vector<double> &shares, double peak)
{
    static const char *const LEVELS[] = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
    std::string line;
    for (double value : shares) {
        int level = 0;
        if (peak > 0.0) {
            // Adding a half rounds to the nearest level: a share of 0.1 with a peak of 0.4 gives
            // 2.5, so level 2. A share above the peak is held at the full block.
            level = static_cast<int>(value / peak * 8.0 + 0.5);
            level = level > 8 ? 8 : level;
        }
        line += LEVELS[level];
    }
    // Bytes can be dropped one by one here because no byte of a block character equals a space.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

char verdictMark(Verdict verdict)
{
    switch (verdict) {
    case VerdictWins:
        return '+';
    case VerdictLoses:
        return '-';
    case VerdictEven:
        return '=';
    default:
        return ' ';
    }
}

std::string coloured(const std::string &text, Verdict verdict, bool color)
{
    // The escape sequences add bytes but no columns, so a width taken from the coloured result
    // would be too large.
    if (!color || (verdict != VerdictWins && verdict != VerdictLoses))
        return text;
    return std::string(verdict == VerdictWins ? "\033[32m" : "\033[31m") + text + "\033[0m";
}

std::string repeatLines(const RunPlan &plan)
{
    char text[400];
    // Without programs the seed is enough to repeat the run; with them the key must be given too.
    if (!planHasPrograms(plan)) {
        snprintf(text, sizeof text,
                 "Match i is played at clock second mix(mix(S) + i), S = %lu;\n"
                 "repeat with --seed %lu --matches %lld%s.\n",
                 static_cast<unsigned long>(plan.seed), static_cast<unsigned long>(plan.seed),
                 static_cast<long long>(plan.matches), matchFormOptions(&plan.form).c_str());
        return text;
    }
    // What a program plays against follows from the key too.
    snprintf(text, sizeof text,
             "Match i is played at clock second mix(mix(S) + i), S = %lu; a match with a program draws from the "
             "run's key as well. Repeat with\n--seed %lu --key %s --matches %lld%s.\n",
             static_cast<unsigned long>(plan.seed), static_cast<unsigned long>(plan.seed),
             runKeyText(&plan.key).c_str(), static_cast<long long>(plan.matches), matchFormOptions(&plan.form).c_str());
    return text;
}

bool isShownText(const std::string &text)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const size_t size = text.size();
    for (size_t at = 0; at < size;) {
        const unsigned lead = bytes[at];
        // The sequence's length, and the least code point it may stand for.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5                  ? 4
                                                                             : 0;
        // The length is checked before the later bytes are read, so a sequence cut off at the end
        // of the text is refused without reading past it.
        if (length == 0 || at + length > size)
            return false;
        // The mask keeps the lead byte's payload, five bits for two bytes and three for four: C3
        // A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        unsigned code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t i = 1; i < length; ++i) {
            if ((bytes[at + i] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (bytes[at + i] & 0x3Fu);
        }
        static const unsigned LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses a code point written longer than it needs, such as E0 80 AF for 0x2F, and the
        // surrogates, which UTF-8 may not hold.
        if (code < LEAST[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return false;
        // The decoded code point is tested, not the bytes, so that a C1 control written as C2 85
        // is caught as well.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0x202A && code <= 0x202E) ||
            (code >= 0x2066 && code <= 0x2069))
            return false;
        at += length;
    }
    return true;
}
