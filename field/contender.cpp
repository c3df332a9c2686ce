/*
 * Turns command-line text into the contenders of one side, and derives from a contender its
 * playable form, its shown names and its match keys. addContenders cuts a list at commas and gives
 * each plain item to addItem, which looks it up in the two name tables; a `recorded:` or
 * `command:` prefix takes the rest of the argument instead. Parsed contenders go in through
 * addOnce, so a repeat is dropped and the first keeps its place. contenderOfName reads a single
 * spelling back through the same lookup.
 */
#include "field/contender.h"

#include <string.h>

#include <algorithm>

#include "field/recorded_hands.h"
#include "match/match_record.h"

namespace {

struct NamedKind {
    const char *name;
    int32_t kind;
};

// The order of `all`. On the enemy side `random` is enemy type 1.
const NamedKind ENEMY_TYPES[] = {
    {"random", EnemyRandom},     {"counter-favourite", EnemyCounterFavourite},
    {"balanced", EnemyBalanced}, {"shuffled", EnemyShuffled},
    {"least-two", EnemyLeastTwo},
};

const NamedKind FIELD_STRATEGIES[] = {
    {"random", StrategyRandom},
    {"rock", StrategyRock},
    {"scissors", StrategyScissors},
    {"paper", StrategyPaper},
    {"biased", StrategyBiased},
    {"rotate", StrategyRotate},
    {"beat-last", StrategyBeatLast},
    {"copy-last", StrategyCopyLast},
    {"switch", StrategySwitch},
    {"beat-frequent", StrategyBeatFrequent},
    {"win-stay-lose-shift", StrategyWinStayLoseShift},
    {"markov", StrategyMarkov},
    {"meta", StrategyMeta},
    {"ensemble", StrategyEnsemble},
    {"iocaine", StrategyIocaine},
};


// Arrays rather than pointers, so that `sizeof - 1` is the length without the final NUL: 9 here, 8
// for the next.
const char RECORDED_PREFIX[] = "recorded:";
const char COMMAND_PREFIX[] = "command:";

template <size_t N>
const NamedKind *findName(const NamedKind (&table)[N], const std::string &name)
{
    for (const NamedKind &entry : table) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

// Contender::kind holds values of two enums, and this range alone tells them apart: it works only
// while the enemy types are consecutive and the strategy kinds lie outside them.
bool isEnemyTypeKind(int32_t kind)
{
    return kind >= EnemyRandom && kind <= EnemyLeastTwo;
}

void addOnce(std::vector<Contender> *contenders, Contender contender)
{
    // Both fields count, as an enemy type and a strategy may share a name. A recorded file is
    // compared by its spelling, so one file under two paths is kept twice.
    for (const Contender &present : *contenders) {
        if (present.name == contender.name && present.kind == contender.kind)
            return;
    }
    contenders->push_back(std::move(contender));
}

std::string knownNames(Side side)
{
    std::string names;
    if (side == EnemySide) {
        for (const NamedKind &entry : ENEMY_TYPES)
            names += std::string(names.empty() ? "" : ", ") + entry.name;
    }
    for (const NamedKind &entry : FIELD_STRATEGIES) {
        // The enemy side already has its own `random` from ENEMY_TYPES.
        if (side == EnemySide && entry.kind == StrategyRandom)
            continue;
        names += std::string(names.empty() ? "" : ", ") + entry.name;
    }
    return (side == EnemySide ? "1 to 5, " : "") + names + ", all, recorded:FILE, command:CMD";
}

bool addItem(const std::string &item, Side side, std::vector<Contender> *contenders, std::string *error)
{
    if (item == "all") {
        for (Contender &contender : allContenders(side))
            addOnce(contenders, std::move(contender));
        return true;
    }
    if (side == EnemySide && item.size() == 1 && item[0] >= '1' && item[0] <= '5') {
        // The digit is a position in the table, '3' giving index 2, "balanced", so the table's
        // order and length must match the range tested above.
        const NamedKind &type = ENEMY_TYPES[item[0] - '1'];
        addOnce(contenders, Contender{type.name, type.kind, nullptr, nullptr});
        return true;
    }
    // Enemy types go first, so `random` on the enemy side is EnemyRandom; on the player side
    // `balanced` is unknown.
    const NamedKind *found = side == EnemySide ? findName(ENEMY_TYPES, item) : nullptr;
    if (found == nullptr)
        found = findName(FIELD_STRATEGIES, item);
    if (found == nullptr) {
        *error = "'" + item + "' is not a strategy; known: " + knownNames(side);
        return false;
    }
    addOnce(contenders, Contender{found->name, found->kind, nullptr, nullptr});
    return true;
}

// Whether `piece` (what follows a comma) reads as a list's next item.
bool looksLikeAnItem(const std::string &piece, Side side)
{
    if (piece.compare(0, sizeof COMMAND_PREFIX - 1, COMMAND_PREFIX) == 0 ||
        piece.compare(0, sizeof RECORDED_PREFIX - 1, RECORDED_PREFIX) == 0)
        return true;
    // Blanks are not trimmed and enemy numbers are not looked for, so neither `command:a, rock`
    // nor `command:a 1,2` draws a warning.
    const std::string word = piece.substr(0, piece.find(','));
    return word == "all" || (side == EnemySide && findName(ENEMY_TYPES, word) != nullptr) ||
           findName(FIELD_STRATEGIES, word) != nullptr;
}

std::string commaWarning(const char *item, Side side)
{
    // Tries each comma until one counts: in `command:a,b,rock` the piece "b,rock" fails and "rock"
    // matches.
    for (const char *comma = strchr(item, ','); comma != nullptr; comma = strchr(comma + 1, ',')) {
        if (looksLikeAnItem(comma + 1, side))
            return "'" + std::string(item) + "' is one program, run as '" +
                   std::string(item + sizeof COMMAND_PREFIX - 1) +
                   "': command:CMD takes the rest of the argument; give each program an option of its own";
    }
    return std::string();
}

}  // namespace

Strategy Contender::strategy() const
{
    // The hands are lent, not copied: the vector that `recorded` shares must outlive the returned
    // Strategy. The count fits 32 bits because loading stops at MAX_RECORDED_HANDS.
    Strategy strategy = {kind, nullptr, 0, nullptr};
    if (recorded) {
        strategy.recordedHands = recorded->data();
        strategy.recordedCount = static_cast<int32_t>(recorded->size());
    }
    return strategy;
}

std::string Contender::shownName() const
{
    // A program whose name is just its command is shown by the full `command:` spelling.
    if (program)
        return program->name() == program->command() ? name : program->name();
    return name;
}

std::string Contender::command() const
{
    return program ? program->command() : std::string();
}

std::string Contender::secretName() const
{
    return kind == StrategyRecorded ? std::string() : name;
}

MatchKeys keyedMatch(const SipKey *runKey, uint32_t second, const Contender *enemy, const Contender *player)
{
    const Contender *sides[2] = {enemy, player};
    uint64_t identity[2], drawIdentity[2];
    const uint64_t nameless = sideIdentity(runKey, "", 0);
    for (int side = 0; side < 2; ++side) {
        const Contender *contender = sides[side];
        const std::string name = contender != nullptr ? contender->secretName() : std::string();
        identity[side] = sideIdentity(runKey, name.data(), name.size());
        // Programs and recorded hands get the nameless draw identity, so exchanging one program
        // for another changes `identity` but leaves `drawIdentity` as it was. A null side and a
        // recorded file are nameless in both.
        const bool draws = contender != nullptr && contender->kind != StrategyExternal &&
                           contender->kind != StrategyRecorded;
        drawIdentity[side] = draws ? identity[side] : nameless;
    }
    return matchKeys(runKey, second, identity, drawIdentity);
}

std::string Contender::label() const
{
    return numberedLabel(*this, shownName());
}

std::string numberedLabel(const Contender &contender, const std::string &name)
{
    return isEnemyTypeKind(contender.kind) ? std::to_string(contender.kind) + " " + name : name;
}

std::vector<std::string> distinctNames(const std::vector<Contender> &side)
{
    std::vector<std::string> shown, names;
    for (const Contender &contender : side)
        shown.push_back(contender.shownName());
    const auto taken = [&](const std::string &name) {
        return std::find(names.begin(), names.end(), name) != names.end() ||
               std::find(shown.begin(), shown.end(), name) != shown.end();
    };
    for (const std::string &name : shown) {
        std::string distinct = name;
        // A later name of its own is not taken from it: only earlier ones count.
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            // The condition builds the candidate and tests it against the names given so far and
            // all the shown ones. For a, a, a#2 the second becomes a#3, since a#2 belongs to the
            // third, which keeps it.
            for (int n = 2; taken(distinct = name + "#" + std::to_string(n)); ++n) {
            }
        }
        names.push_back(distinct);
    }
    return names;
}

std::vector<Contender> allContenders(Side side)
{
    std::vector<Contender> all;
    if (side == EnemySide) {
        for (const NamedKind &entry : ENEMY_TYPES)
            all.push_back(Contender{entry.name, entry.kind, nullptr, nullptr});
    }
    for (const NamedKind &entry : FIELD_STRATEGIES) {
        if (side == EnemySide && entry.kind == StrategyRandom)
            continue;
        all.push_back(Contender{entry.name, entry.kind, nullptr, nullptr});
    }
    return all;
}

bool contenderOfName(const std::string &name, Side side, Contender *contender, std::string *error)
{
    // `recorded` stays null here, so strategy() carries no hands for this contender.
    if (name.compare(0, sizeof RECORDED_PREFIX - 1, RECORDED_PREFIX) == 0) {
        *contender = Contender{name, StrategyRecorded, nullptr, nullptr};
        return true;
    }
    if (name.compare(0, sizeof COMMAND_PREFIX - 1, COMMAND_PREFIX) == 0) {
        *contender = Contender{name, StrategyExternal, nullptr,
                               std::make_shared<ProgramIdentity>(name.substr(sizeof COMMAND_PREFIX - 1))};
        return true;
    }
    std::vector<Contender> found;
    // Lists and `all` are refused before the lookup, even where they would come to one strategy.
    // The message replaces the one addItem wrote, and `contender` is untouched on failure.
    if (name == "all" || name.find(',') != std::string::npos || !addItem(name, side, &found, error) ||
        found.size() != 1) {
        *error = "'" + name + "' is not one strategy";
        return false;
    }
    *contender = found[0];
    return true;
}

// Items are added as they are read, so a failure leaves the earlier ones in place: `rock,nonsense`
// returns false with rock added.
bool addContenders(const char *list, Side side, std::vector<Contender> *contenders, std::string *error,
                   std::vector<std::string> *warnings)
{
    const char *rest = list;
    for (;;) {
        // The prefixes are tested at each item, not just the first: `rock,recorded:a,b` gives rock
        // and then the file "a,b".
        if (strncmp(rest, RECORDED_PREFIX, sizeof RECORDED_PREFIX - 1) == 0) {
            const char *path = rest + sizeof RECORDED_PREFIX - 1;
            auto hands = std::make_shared<std::vector<Hand>>();
            if (!loadRecordedHands(path, hands.get(), error))
                return false;
            addOnce(contenders, Contender{rest, StrategyRecorded, hands, nullptr});
            return true;
        }
        if (strncmp(rest, COMMAND_PREFIX, sizeof COMMAND_PREFIX - 1) == 0) {
            const char *command = rest + sizeof COMMAND_PREFIX - 1;
            // Also true of an empty command, where both lengths are 0.
            if (strspn(command, " \t") == strlen(command)) {
                *error = "'" + std::string(rest) + "' names no command";
                return false;
            }
            const std::string warning = commaWarning(rest, side);
            if (warnings != nullptr && !warning.empty())
                warnings->push_back(warning);
            addOnce(contenders,
                    Contender{rest, StrategyExternal, nullptr, std::make_shared<ProgramIdentity>(command)});
            return true;
        }
        const char *comma = strchr(rest, ',');
        // An empty item is looked up like any other and found in neither table, so `rock,` and an
        // empty list are errors.
        const std::string item = comma != nullptr ? std::string(rest, comma) : std::string(rest);
        if (!addItem(item, side, contenders, error))
            return false;
        if (comma == nullptr)
            return true;
        rest = comma + 1;
    }
}
