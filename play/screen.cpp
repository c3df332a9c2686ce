/*
 * Wraps text to a width in columns while it is being written, to a stream or into a string.
 * Characters gather in a word, and once a space, a line end or a flush completes it, it is placed
 * on the open line or moved to a new one under the same indent. The last word therefore waits
 * until flush or endLine lets it out. The column count follows the open line through emit and
 * newLine; shell commands are broken by a rule of their own and set the count right with a closing
 * newLine.
 */
#include "play/screen.h"

#include <stdarg.h>

#include <algorithm>
#include <vector>

#include "console/shell_word.h"
#include "console/stream_info.h"

static const int PIPED_COLUMNS = 80;

// Code points taken to fill two columns, among them kana and the CJK ideographs: U+30B0, the first
// character of グー, lies in 0x3041 to 0x33FF.
static bool isWide(unsigned long c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Counts columns, not bytes: グー is 6 bytes of UTF-8 and 4 columns. A stray continuation byte
// counts as a character of its own, and one cut off at the end is read only as far as it goes.
int textColumns(const std::string &text)
{
    int columns = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // Keeps the lead byte's value bits; each following byte then adds six. For E3 82 B0 the
        // mask is 0x0F, and 3, 0xC2 and 0x30B0 follow in turn.
        unsigned long c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + static_cast<size_t>(k) < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        columns += isWide(c) ? 2 : 1;
        i += static_cast<size_t>(length);
    }
    return columns;
}

// Leaves column_ as it is; a caller that stays on the line has to count the width itself, as emit
// does.
void Screen::put(const std::string &bytes)
{
    if (into_ != nullptr)
        *into_ += bytes;
    else
        fwrite(bytes.data(), 1, bytes.size(), out_);
}

void Screen::emit(const std::string &bytes, int width)
{
    put(bytes);
    column_ += width;
}

void Screen::followTerminalWidth()
{
    followsTerminal_ = out_ != nullptr && streamIsTerminal(out_);
    refreshColumns();
}

bool Screen::refreshColumns()
{
    if (!followsTerminal_)
        return false;
    const int columns = std::max(8, screenColumns(out_));
    const bool changed = columns != columns_;
    columns_ = columns;
    return changed;
}

// Reads the width again, so that text after a resize wraps to the new one. indent_ and
// lineStarted_ stay, because emitWord also breaks lines in the middle of a paragraph; whoever ends
// the paragraph resets them.
void Screen::newLine()
{
    put("\n");
    column_ = 0;
    if (followsTerminal_)
        refreshColumns();
}

void Screen::emitWord()
{
    if (word_.empty())
        return;
    int width = textColumns(word_);
    const int indent = static_cast<int>(indent_.size());
    // With 80 columns and 75 taken, a space and a word of 4 just fit, and a word of 5 moves down
    // without its space. The first word of a line is not moved, since a new line would give it no
    // more room.
    if (lineStarted_ && column_ + textColumns(spaces_) + width > columns_) {
        newLine();
        emit(indent_, indent);
    } else {
        emit(spaces_, textColumns(spaces_));
    }
    spaces_.clear();
    // A word wider than a line is cut where the line ends, at a character.
    while (column_ + width > columns_) {
        size_t cut = 0;
        int taken = 0;
        while (cut < word_.size()) {
            size_t next = cut + 1;
            while (next < word_.size() && (static_cast<unsigned char>(word_[next]) & 0xC0) == 0x80)
                ++next;
            const int w = textColumns(word_.substr(cut, next - cut));
            if (column_ + taken + w > columns_)
                break;
            taken += w;
            cut = next;
        }
        if (cut > 0) {
            emit(word_.substr(0, cut), taken);
            word_.erase(0, cut);
            width -= taken;
        } else if (column_ <= indent) {
            break;  // not even one character fits after the indent
        }
        // Each turn either shortens the word or gets back to the indent, where the break above
        // applies if nothing fits, so the loop ends.
        newLine();
        emit(indent_, indent);
    }
    emit(word_, width);
    word_.clear();
    lineStarted_ = true;
}

// Spaces that open a line go out at once and become the indent of its wrapped lines. Later ones
// are held until the next word, so those before a line end vanish. A word may be spread over
// several calls.
void Screen::write(const std::string &text)
{
    for (const char c : text) {
        if (c == '\n') {
            emitWord();
            spaces_.clear();
            newLine();
            lineStarted_ = false;
            indent_.clear();
        } else if (c == ' ') {
            // Has to come before the test, as it sets lineStarted_: the space after a line's first
            // word is a gap, not indent.
            emitWord();
            if (lineStarted_) {
                spaces_ += c;
            } else {
                indent_ += c;
                emit(" ", 1);
            }
        } else {
            word_ += c;
        }
    }
}

void Screen::print(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first vsnprintf only measures and uses up its argument list, so the second needs a copy.
    va_copy(again, arguments);
    const int length = vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length > 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        vsnprintf(text.data(), text.size(), format, again);
        write(std::string(text.data(), static_cast<size_t>(length)));
    }
    va_end(again);
}

bool Screen::flush()
{
    emitWord();
    // A prompt ends in a space, which write holds back. It goes out here if the line has room, so
    // that the cursor stands after it.
    if (!spaces_.empty() && column_ + textColumns(spaces_) <= columns_) {
        emit(spaces_, textColumns(spaces_));
        spaces_.clear();
    }
    // A write that failed earlier leaves its mark, though this flush may not.
    return out_ == nullptr || (fflush(out_) == 0 && ferror(out_) == 0);
}

void Screen::endLine()
{
    emitWord();
    spaces_.clear();
    // No newline is added when no line is open, so a call too many leaves no blank line.
    if (column_ > 0 || lineStarted_) {
        newLine();
        lineStarted_ = false;
        indent_.clear();
    }
    if (out_ != nullptr)
        fflush(out_);
}

// The words of a shell command: split at spaces outside quotes.
static std::vector<std::string> commandWords(const std::string &line)
{
    std::vector<std::string> words(1);
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote == 0 && c == ' ') {
            if (!words.back().empty())
                words.emplace_back();
            continue;
        }
        words.back() += c;
        // Inside single quotes a shell takes a backslash as an ordinary character, so there it
        // does not carry the next one along.
        if (c == '\\' && quote != '\'' && i + 1 < line.size())
            words.back() += line[++i];
        else if (quote == 0 && (c == '\'' || c == '"'))
            quote = c;
        else if (c == quote)
            quote = 0;
    }
    if (words.back().empty())
        words.pop_back();
    return words;
}

void Screen::command(const std::string &line)
{
    static const int INDENT = 2;
    static const int GOING_ON_INDENT = 4;
    endLine();
    const int goesOn = textColumns(SHELL_LINE_GOES_ON);
    const std::vector<std::string> words = commandWords(line);
    put(std::string(INDENT, ' '));
    int column = INDENT;
    for (size_t i = 0; i < words.size(); ++i) {
        const int width = textColumns(words[i]);
        // Every word but the last must leave room for the mark that continues the line. A word
        // that is too wide is written whole, as a break inside it would change the command.
        const int room = columns_ - (i + 1 < words.size() ? goesOn : 0);
        if (i > 0 && column + 1 + width > room) {
            put(std::string(SHELL_LINE_GOES_ON) + "\n" + std::string(GOING_ON_INDENT, ' '));
            column = GOING_ON_INDENT;
        } else if (i > 0) {
            put(" ");
            column += 1;
        }
        put(words[i]);
        column += width;
    }
    newLine();
    if (out_ != nullptr)
        fflush(out_);
}

std::string wrappedText(const std::string &text, int columns)
{
    std::string result;
    Screen screen(&result, columns);
    screen.write(text);
    screen.flush();
    return result;
}

int screenColumns(FILE *out)
{
    if (!streamIsTerminal(out))
        return PIPED_COLUMNS;
    // One column stays free, since a terminal may wrap by itself when its last one is filled: 100
    // columns give 99.
    const int columns = terminalColumns(out);
    return columns > 1 ? columns - 1 : PIPED_COLUMNS;
}
