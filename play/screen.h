#ifndef JANKEN_PLAY_SCREEN_H
#define JANKEN_PLAY_SCREEN_H

#include <stdio.h>

#include <string>

// The person's screen: text wrapped at word boundaries to a width, each
// line's leading spaces repeated on the lines it wraps onto. Following a
// terminal, the width is read again at each new line, so that a resized
// terminal gets lines of its new width.
class Screen {
public:
    Screen(FILE *out, int columns) : out_(out), columns_(columns < 8 ? 8 : columns) {}
    // Into a string instead of a file.
    Screen(std::string *into, int columns) : into_(into), columns_(columns < 8 ? 8 : columns) {}

    void print(const char *format, ...)
#ifdef __GNUC__
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void write(const std::string &text);
    // Writes out what waits for the next word (a prompt's last word and the
    // space after it), then flushes.
    bool flush();
    // A shell command on lines of its own, indented, broken only between
    // its words and each broken line marked as going on, so that it can
    // be pasted whole.
    void command(const std::string &line);
    // Ends an open line and flushes: before a message on another stream.
    void endLine();
    int columns() const { return columns_; }
    // Reads the width from the terminal written to at each new line, where
    // the output is a terminal.
    void followTerminalWidth();
    // Reads it now; whether it changed.
    bool refreshColumns();
    FILE *file() const { return out_; }

private:
    void put(const std::string &bytes);
    void emitWord();
    void emit(const std::string &bytes, int width);
    void newLine();

    FILE *out_ = nullptr;
    std::string *into_ = nullptr;
    int columns_;
    bool followsTerminal_ = false;
    int column_ = 0;
    bool lineStarted_ = false;  // a word has been written on this line
    std::string indent_;
    std::string spaces_;  // after the last word written, not written yet
    std::string word_;  // not known to be whole yet
};

// The columns a UTF-8 text takes on a terminal: two for East Asian wide
// characters, one for others.
int textColumns(const std::string &text);

// `text`, as a Screen of `columns` starting a line would write it.
std::string wrappedText(const std::string &text, int columns);

// The width to write to: a terminal's less one (a last column written makes
// some consoles wrap on their own), and 80 when not a terminal.
int screenColumns(FILE *out);

#endif
