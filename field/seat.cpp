/*
 * Lends a contender to one worker, starting its program at the first strategy() call; with no
 * program the other methods report success, and abandon() does nothing.
 */
#include "field/seat.h"

Strategy Seat::strategy()
{
    Strategy strategy = contender_->strategy();
    if (strategy.kind != StrategyExternal)
        return strategy;
    // The object is kept after abandon() too: later matches go through the same one.
    if (!program_)
        program_ = std::make_unique<StrategyProgram>(contender_->program, limits_);
    strategy.external = program_->side();
    return strategy;
}

std::string Seat::failure() const
{
    return program_ ? program_->failure() : std::string();
}

void Seat::abandon()
{
    if (program_)
        program_->abandon();
}

bool Seat::finish()
{
    return !program_ || program_->finish();
}

bool Seat::endMatch()
{
    return !program_ || program_->endMatch();
}

bool Seat::failedAtStart() const
{
    return program_ && program_->failedAtStart();
}

bool Seat::shortOfResources() const
{
    return program_ && program_->shortOfResources();
}
