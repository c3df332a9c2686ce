#include "protocol/error_relay.h"

#include <stdio.h>

#include <chrono>
#include <mutex>

#include "console/error_output.h"

// A longer line is passed on in pieces of this size.
static const size_t MAX_LINE = 1024;
static const size_t MAX_WRITE = 4096;
// After the program has been ended, what still comes (from a process that
// escaped its group) is relayed for this long at most.
static const std::chrono::milliseconds DRAIN_TIME(200);

// One lock for every relay, so that lines of two programs never mix.
static std::mutex writing;
static std::atomic<long long> dropped{0};

long long ErrorRelay::droppedLines()
{
    return dropped.load();
}

void ErrorRelay::start(ChildProcess *child, std::function<std::string()> prefix)
{
    stop();
    child_ = child;
    prefix_ = std::move(prefix);
    stopping_ = false;
    thread_ = std::thread(&ErrorRelay::relay, this);
}

void ErrorRelay::stop()
{
    if (!thread_.joinable())
        return;
    stopping_ = true;
    thread_.join();
    child_ = nullptr;
}

void ErrorRelay::writeLine(const std::string &line)
{
    std::string text = prefix_() + ": " + line;
    // A long name is cut, so that the line goes in one write.
    if (text.size() > MAX_WRITE - 1)
        text.resize(MAX_WRITE - 1);
    text += "\n";
    std::lock_guard<std::mutex> held(writing);
    if (!writeErrorsAtOnce(text.data(), text.size()))
        dropped.fetch_add(1);
}

void ErrorRelay::relay()
{
    std::string partial;
    std::chrono::steady_clock::time_point drainEnd{};
    bool draining = false;
    for (;;) {
        if (stopping_ && !draining) {
            draining = true;
            drainEnd = std::chrono::steady_clock::now() + DRAIN_TIME;
        }
        if (draining && std::chrono::steady_clock::now() >= drainEnd)
            break;
        char buffer[4096];
        size_t count = 0;
        const ChildIo result = readChildErrors(child_, buffer, sizeof buffer, &count, draining ? 20 : 100);
        if (result == ChildIoTimedOut) {
            if (draining)
                break;
            continue;
        }
        if (result != ChildIoDone)
            break;
        for (size_t i = 0; i < count; ++i) {
            if (buffer[i] == '\n') {
                if (!partial.empty() && partial.back() == '\r')
                    partial.pop_back();
                writeLine(partial);
                partial.clear();
                continue;
            }
            partial += buffer[i];
            if (partial.size() == MAX_LINE) {
                writeLine(partial);
                partial.clear();
            }
        }
    }
    if (!partial.empty())
        writeLine(partial);
}
