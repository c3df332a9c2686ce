#ifndef JANKEN_FIELD_SEAT_H
#define JANKEN_FIELD_SEAT_H

#include <memory>
#include <string>

#include "field/contender.h"
#include "player/strategy.h"
#include "protocol/strategy_program.h"

// A named strategy taking one side for one worker, or for one session:
// what it needs to play is its own. A strategy program is started for the
// first match, kept across matches, replaced after a failure and ended at
// the end, with everything it started.
class Seat {
public:
    Seat(const Contender *contender, const ProgramLimits &limits) : contender_(contender), limits_(limits) {}
    Seat(const Seat &) = delete;
    Seat &operator=(const Seat &) = delete;
    Seat(Seat &&) = default;

    const Contender &contender() const { return *contender_; }
    // The side to play the next match with; a program is started if it is
    // not running.
    Strategy strategy();
    // Why the program failed the match just played; "" when it did not.
    std::string failure() const;
    // Whether that was before the match began: the program could not be
    // started or answered the handshake wrongly.
    bool failedAtStart() const;
    // Whether that was because the bench had no room to start it.
    bool shortOfResources() const;
    // After a match played out: false when a program wrote what nothing
    // asked for, which fails the match.
    bool endMatch();
    // Ends the copy that failed, so that the next match starts a fresh one.
    void abandon();
    // Gives a program its time to exit after the last match; false when it
    // had to be killed.
    bool finish();

private:
    const Contender *contender_;
    ProgramLimits limits_;
    std::unique_ptr<StrategyProgram> program_;
};

#endif
