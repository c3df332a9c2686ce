#include "protocol/error_relay.h"

#include <stdio.h>

#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

#include "console/error_output.h"

// A longer line is passed on in pieces of this size.
static const size_t MAX_LINE = 1024;
static const size_t MAX_WRITE = 4096;
// Lines waiting for standard error to take them, at most this many bytes a
// relay; a line beyond is dropped.
static const size_t MAX_PENDING = 1 << 20;
// After the program has been ended, what still comes (from a process that
// escaped its group) is relayed for this long at most.
static const std::chrono::milliseconds DRAIN_TIME(200);

// One lock for every relay, so that lines of two programs never mix.
static std::mutex writing;
static std::atomic<long long> dropped{0};
// Under `writing`: a line the same as the last one written, of the same
// program, is counted instead of written again.
static std::string lastWritten;
static std::string lastPrefix;
static long long repeats = 0;
// Under `writing`: what goes before the next line written.
static std::string lineStart;

void ErrorRelay::setLineStart(const std::string &text)
{
    std::lock_guard<std::mutex> held(writing);
    lineStart = text;
}

// Under `writing`: `text` in one write, after the line start, if any.
static bool writeLine(const std::string &text)
{
    if (lineStart.empty())
        return writeErrorsAtOnce(text.data(), text.size());
    const std::string started = lineStart + text;
    if (!writeErrorsAtOnce(started.data(), started.size()))
        return false;
    lineStart.clear();
    return true;
}

// Under `writing`: the count of repeats, when there is one.
static bool writeRepeats()
{
    if (repeats == 0)
        return true;
    const std::string note = lastPrefix + ": (the same line " + std::to_string(repeats) + " more time" +
                             (repeats == 1 ? "" : "s") + ")\n";
    if (!writeLine(note))
        return false;
    repeats = 0;
    return true;
}

void ErrorRelay::finishAll()
{
    std::lock_guard<std::mutex> held(writing);
    writeRepeats();
    repeats = 0;
    lastWritten.clear();
}

long long ErrorRelay::droppedLines()
{
    return dropped.load();
}

bool ErrorRelay::start(ChildProcess *child, std::function<std::string()> prefix, std::string *error)
{
    stop();
    child_ = child;
    prefix_ = std::move(prefix);
    stopping_ = false;
    try {
        thread_ = std::thread(&ErrorRelay::relay, this);
    } catch (const std::system_error &failure) {
        child_ = nullptr;
        *error = failure.code().message();
        return false;
    }
    return true;
}

void ErrorRelay::stop()
{
    if (!thread_.joinable())
        return;
    stopping_ = true;
    thread_.join();
    child_ = nullptr;
}

void ErrorRelay::queueLine(const std::string &line)
{
    const std::string prefix = prefix_();
    std::string text = prefix + ": " + line;
    // A long name is cut, so that the line goes in one write.
    if (text.size() > MAX_WRITE - 1)
        text.resize(MAX_WRITE - 1);
    text += "\n";
    if (pendingBytes_ + text.size() > MAX_PENDING) {
        dropped.fetch_add(1);
        return;
    }
    pendingBytes_ += text.size();
    pending_.push_back({prefix, std::move(text)});
}

bool ErrorRelay::flushPending()
{
    bool progress = false;
    std::lock_guard<std::mutex> held(writing);
    while (!pending_.empty()) {
        const Line &line = pending_.front();
        if (line.text == lastWritten) {
            repeats += 1;
        } else {
            if (!writeRepeats() || !writeLine(line.text))
                break;
            lastWritten = line.text;
            lastPrefix = line.prefix;
        }
        pendingBytes_ -= line.text.size();
        pending_.pop_front();
        progress = true;
    }
    return progress;
}

void ErrorRelay::relay()
{
    using Clock = std::chrono::steady_clock;
    std::string partial;
    Clock::time_point drainEnd{};
    Clock::time_point lastWrite = Clock::now();
    bool draining = false;
    bool ended = false;  // nothing more to read
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (flushPending())
            lastWrite = now;
        if (stopping_ && !draining) {
            draining = true;
            drainEnd = now + DRAIN_TIME;
            lastWrite = now;
        }
        if (draining && now >= drainEnd)
            ended = true;
        // Lines kept are written for as long as standard error takes them.
        if (ended && (pending_.empty() || (draining && now - lastWrite >= DRAIN_TIME)))
            break;
        if (ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        char buffer[4096];
        size_t count = 0;
        const int waitMs = !pending_.empty() ? 5 : draining ? 20 : 100;
        const ChildIo result = readChildErrors(child_, buffer, sizeof buffer, &count, waitMs);
        if (result == ChildIoTimedOut) {
            if (draining && pending_.empty())
                ended = true;
            continue;
        }
        if (result != ChildIoDone) {
            ended = true;
            continue;
        }
        for (size_t i = 0; i < count; ++i) {
            if (buffer[i] == '\n') {
                if (!partial.empty() && partial.back() == '\r')
                    partial.pop_back();
                queueLine(partial);
                partial.clear();
                continue;
            }
            partial += buffer[i];
            if (partial.size() == MAX_LINE) {
                queueLine(partial);
                partial.clear();
            }
        }
    }
    if (!partial.empty())
        queueLine(partial);
    flushPending();
    dropped.fetch_add(static_cast<long long>(pending_.size()));
    pending_.clear();
    pendingBytes_ = 0;
}
