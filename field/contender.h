#ifndef JANKEN_FIELD_CONTENDER_H
#define JANKEN_FIELD_CONTENDER_H

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "match/match_secret.h"
#include "player/strategy.h"
#include "protocol/strategy_program.h"

// One side's strategy as the command line names it.
struct Contender {
    std::string name;  // as written for the command line, "recorded:FILE" whole
    int32_t kind;  // an EnemyType or a StrategyKind
    std::shared_ptr<const std::vector<Hand>> recorded;  // for StrategyRecorded
    std::shared_ptr<ProgramIdentity> program;  // for StrategyExternal

    // For StrategyExternal, without its player: each worker runs its own.
    Strategy strategy() const;
    // The name it goes by: its own, or for a program the name it gave.
    std::string shownName() const;
    // What a program runs, "" for a built-in strategy or a recorded file.
    std::string command() const;
    // The shown name with the enemy type's number in front, "3 balanced".
    std::string label() const;
    // The name a keyed match tells this side by (match/match_secret.h): its
    // name, or "" for a recorded file, whose hands are fixed beforehand.
    std::string secretName() const;
};

// The keys of a match at `second` in which a program plays, from the run's
// key; a null side is one of fixed hands that has no name (a person).
MatchKeys keyedMatch(const SipKey *runKey, uint32_t second, const Contender *enemy, const Contender *player);

// The shown names of one side's contenders, told apart: a name that an
// earlier one already goes by gets "#2", "#3" after it.
std::vector<std::string> distinctNames(const std::vector<Contender> &side);

// `name` (one of distinctNames) as a row shows it: an enemy type's number in front.
std::string numberedLabel(const Contender &contender, const std::string &name);

enum Side { EnemySide, PlayerSide };

// Adds the strategies that one comma-separated item or list names, on one
// side: names or enemy type numbers, `all`, or `recorded:FILE` (taken
// whole to the end of the argument), or `command:CMD` (the same). Each strategy is added once. On
// failure, `error` holds a one-line message naming the item or the file.
// A `command:` item whose command holds a comma followed by a strategy's
// name, `command:` or `recorded:` was likely meant as two items: it is
// still taken whole, and `warnings` (when given) gets a line that says so.
bool addContenders(const char *list, Side side, std::vector<Contender> *contenders, std::string *error,
                   std::vector<std::string> *warnings = nullptr);

// The one strategy that `name` names, as Contender::name spells it,
// without reading a recorded file or starting a program: for a run put
// together again from its parts.
bool contenderOfName(const std::string &name, Side side, Contender *contender, std::string *error);

// Every built-in strategy that can sit on a side, in the order of `all`.
std::vector<Contender> allContenders(Side side);

#endif
