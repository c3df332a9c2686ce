#ifndef JANKEN_PROTOCOL_ERROR_RELAY_H
#define JANKEN_PROTOCOL_ERROR_RELAY_H

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <thread>

#include "console/child_process.h"

// Passes a program's standard error on to this process's, line by line,
// each line with the program's name in front. It reads on a thread of its
// own, so that a program that writes much there never waits on us, and
// it never waits on our standard error either: a line it cannot take at
// once is dropped, and counted.
class ErrorRelay {
public:
    // The lines of every relay dropped so far.
    static long long droppedLines();
    // After the last relay has stopped: tells how often the last line
    // written came again, if it did.
    static void finishAll();
    // Written once before the next line any relay writes, then forgotten:
    // the text that erases a progress line, or ends a prompt's line, so
    // that a program's line does not run on from it. "" for none.
    static void setLineStart(const std::string &text);

    // `prefix` is asked for the name at each line: the program tells its
    // name only after it has started. False when no thread could be started
    // for it; `error` then says why.
    bool start(ChildProcess *child, std::function<std::string()> prefix, std::string *error);
    // Relays what is left once the program has been ended, then returns.
    void stop();
    ~ErrorRelay() { stop(); }

private:
    void relay();
    void queueLine(const std::string &line);
    // Writes what standard error takes at once; true when it took any.
    bool flushPending();

    ChildProcess *child_ = nullptr;
    std::function<std::string()> prefix_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    struct Line {
        std::string prefix;
        std::string text;  // the prefix, ": " and the line, with its line end
    };
    std::deque<Line> pending_;  // for the relay's thread alone
    size_t pendingBytes_ = 0;
};

#endif
