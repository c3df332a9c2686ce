#ifndef JANKEN_PROTOCOL_STRATEGY_PROGRAM_H
#define JANKEN_PROTOCOL_STRATEGY_PROGRAM_H

#include <stdint.h>

#include <memory>
#include <mutex>
#include <string>

#include "console/child_process.h"
#include "console/sandbox.h"
#include "player/external.h"
#include "protocol/error_relay.h"

// How long a program may take, in milliseconds, and where it runs.
struct ProgramLimits {
    int32_t handshakeMs = 5000;  // to answer the handshake
    int32_t matchMs = 5000;  // to take in a `match` line, on top of its first `go`'s time
    int32_t goMs = 1000;  // to answer each `go`
    int32_t budgetMs = 60000;  // for all the `go`s of one match
    int32_t quitMs = 1000;  // to exit after `quit`, before it is killed
    // Whether every copy runs in a sandbox of its own, with these limits
    // (console/sandbox.h, prepared before the first start).
    bool sandboxed = false;
    SandboxLimits sandbox = {1024, 64, 3600};
};

// A program that never started (it could not be run, or never answered
// the handshake rightly) this many times is given up for the whole run.
const int MAX_FAILED_STARTS = 3;

// What every running copy of one command shares: the name it gave, and
// whether it has ever started.
class ProgramIdentity {
public:
    explicit ProgramIdentity(std::string command) : command_(std::move(command)) {}
    const std::string &command() const { return command_; }
    // The name from the handshake; until then, the command.
    std::string name() const;
    void setName(const std::string &name);
    // Why it was given up; "" while it was not.
    std::string givenUp() const;

private:
    friend class StrategyProgram;
    std::string command_;
    mutable std::mutex lock_;
    std::string name_;
    bool started_ = false;
    int failedStarts_ = 0;
    std::string lastStartFailure_;
    // Held over each start until one has succeeded, so that no more than
    // MAX_FAILED_STARTS are ever tried.
    std::mutex firstStart_;
};

// One running copy of a strategy program, speaking the line protocol
// (docs/protocol.md) as the engine's ExternalSide. It is started for its
// first match and kept across matches; after a failure it is killed with
// all it started, and a fresh copy starts for the next match.
class StrategyProgram {
public:
    StrategyProgram(std::shared_ptr<ProgramIdentity> identity, const ProgramLimits &limits);
    ~StrategyProgram();
    StrategyProgram(const StrategyProgram &) = delete;
    StrategyProgram &operator=(const StrategyProgram &) = delete;

    const ExternalSide *side() const { return &side_; }
    // Why the last match failed, "" when it did not.
    const std::string &failure() const { return failure_; }
    // Whether it failed before the match began: it could not be started or
    // answered the handshake wrongly.
    bool failedAtStart() const { return failedAtStart_; }
    // Whether it could not be started for want of what the system lets this
    // process have (open files, processes, threads): the bench's shortage,
    // not the program's fault, and not counted against it.
    bool shortOfResources() const { return shortOfResources_; }
    // Ends the copy that failed, so that the next match starts a fresh one.
    void abandon();
    // Sends `quit` and gives the program its time to exit; true when it did.
    // Either way, nothing of it is left running afterwards.
    bool finish();

    // After the last attempt of a match: false, and the match failed, when
    // the program has written a line that nothing asked for.
    bool endMatch();

    bool startMatch(uint32_t seed, const MatchForm *form);
    bool startRound(int32_t round);
    Hand chooseHand();
    bool showAttempt(Hand own, Hand other);

private:
    bool launch();
    bool shakeHands();
    bool fail(const std::string &reason);
    // `waitedUs`, when given, gets how long its input was full.
    bool send(int32_t timeoutMs, const char *waitingFor, int64_t *waitedUs = nullptr);
    // Waits at most `timeoutMs` in all; `late` is the reason when that is
    // too long. `waitedUs`, when given, gets how long it waited.
    bool readLine(int32_t timeoutMs, const std::string &late, std::string *line, int64_t *waitedUs = nullptr);
    std::string howItEnded();
    // Fails when the program has written anything that was not asked for.
    bool quietSinceAnswer();

    std::shared_ptr<ProgramIdentity> identity_;
    ProgramLimits limits_;
    ExternalSide side_;
    ChildProcess *child_ = nullptr;
    ErrorRelay errors_;
    std::string outgoing_;  // lines not yet written
    std::string incoming_;  // bytes read past the last whole line
    std::string failure_;
    bool failedAtStart_ = false;
    bool shortOfResources_ = false;
    bool firstGo_ = false;  // of the match under way
    int version_ = 0;  // of the protocol, as its handshake chose
    bool fixedThrows_ = false;  // the match under way
    int64_t spentUs_ = 0;  // on the match's goes so far, in microseconds
    // The reasons of a late answer, worked out once.
    std::string firstLate_;
    std::string goLate_;
    std::string budgetLate_;
};

// The versions of the protocol spoken: a program answers the one it speaks.
const int OLDEST_PROTOCOL = 1;
const int NEWEST_PROTOCOL = 2;

// The longest line a program may write, its line end not counted.
const size_t MAX_PROGRAM_LINE = 1024;

// Whether a program may give `name` in its handshake: printable ASCII
// without spaces, not empty.
bool isProgramName(const std::string &name);

#endif
