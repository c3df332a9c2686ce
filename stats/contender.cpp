/*
 * Turns the text of a contender list into Contender values for one side, and reads files of
 * recorded hands. addContenders splits the text at its commas and gives each plain name to
 * addItem, but handles the recorded: and command: forms itself. The two name tables feed the
 * lookup, `all` and the list of known names in errors, so an entry added there reaches all three.
 * Failures return false with a message in `error`, and contenders added before the failing item
 * stay in the vector.
 */
#include "stats/contender.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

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

// Open to both sides. The enemy side has a `random` of its own in ENEMY_TYPES, so listings for
// that side skip the one here.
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
};

// Arrays rather than pointers, so that sizeof less 1 is the prefix's length without its
// terminator.
const char RECORDED_PREFIX[] = "recorded:";
const char COMMAND_PREFIX[] = "command:";

// Exact and case-sensitive. The result points into the table, or is null if no entry matches.
template <size_t N>
const NamedKind *findName(const NamedKind (&table)[N], const std::string &name)
{
    for (const NamedKind &entry : table) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

// Relies on the enemy types having consecutive values, with EnemyRandom lowest and EnemyLeastTwo
// highest.
bool isEnemyTypeKind(int32_t kind)
{
    return kind >= EnemyRandom && kind <= EnemyLeastTwo;
}

// The first mention keeps its place: "random,all" puts random first and does not repeat it. On the
// enemy side "1,random" is one contender, as both give the same name and kind.
void addOnce(std::vector<Contender> *contenders, Contender contender)
{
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
        if (side == EnemySide && entry.kind == StrategyRandom)
            continue;
        names += std::string(names.empty() ? "" : ", ") + entry.name;
    }
    return (side == EnemySide ? "1 to 5, " : "") + names + ", all, recorded:FILE, command:CMD";
}

// Items are not trimmed, so " rock" is unknown, and so is the empty item that "rock,,paper" or a
// trailing comma leaves.
bool addItem(const std::string &item, Side side, std::vector<Contender> *contenders, std::string *error)
{
    if (item == "all") {
        for (Contender &contender : allContenders(side))
            addOnce(contenders, std::move(contender));
        return true;
    }
    if (side == EnemySide && item.size() == 1 && item[0] >= '1' && item[0] <= '5') {
        // The digit is a position in the table: '3' gives index 2, `balanced`. Reordering the
        // table changes what the digits mean, and the range test needs its five entries.
        const NamedKind &type = ENEMY_TYPES[item[0] - '1'];
        addOnce(contenders, Contender{type.name, type.kind, nullptr, nullptr});
        return true;
    }
    // Enemy types come first, so `random` on the enemy side is EnemyRandom. A player list never
    // searches them, and `balanced` is an error there.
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

}  // namespace

// The hands are borrowed, not copied: the shared vector must outlive the Strategy. The narrowing
// cast holds because loadRecordedHands refuses more than INT32_MAX hands.
Strategy Contender::strategy() const
{
    Strategy strategy = {kind, nullptr, 0, nullptr};
    if (recorded) {
        strategy.recordedHands = recorded->data();
        strategy.recordedCount = static_cast<int32_t>(recorded->size());
    }
    return strategy;
}

std::string Contender::label() const
{
    if (isEnemyTypeKind(kind))
        return std::to_string(kind) + " " + name;
    // A program whose name is just its command is shown as it was typed, with the prefix.
    if (program)
        return program->name() == program->command() ? name : program->name();
    return name;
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

bool addContenders(const char *list, Side side, std::vector<Contender> *contenders, std::string *error)
{
    const char *rest = list;
    for (;;) {
        // Tested at the start of each item, and takes all that is left, commas included, so this
        // form must come last: "rock,recorded:a,b.txt" is rock and the file "a,b.txt".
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
            // True for an empty command as well as one of blanks alone, since both lengths are
            // then equal.
            if (strspn(command, " \t") == strlen(command)) {
                *error = "'" + std::string(rest) + "' names no command";
                return false;
            }
            addOnce(contenders,
                    Contender{rest, StrategyExternal, nullptr, std::make_shared<ProgramIdentity>(command)});
            return true;
        }
        const char *comma = strchr(rest, ',');
        const std::string item = comma != nullptr ? std::string(rest, comma) : std::string(rest);
        if (!addItem(item, side, contenders, error))
            return false;
        if (comma == nullptr)
            return true;
        rest = comma + 1;
    }
}

static bool handOfLetter(int letter, Hand *hand)
{
    switch (letter) {
    case 'r':
    case 'R':
        *hand = Rock;
        return true;
    case 's':
    case 'S':
        *hand = Scissors;
        return true;
    case 'p':
    case 'P':
        *hand = Paper;
        return true;
    default:
        return false;
    }
}

// Empties `hands` before reading, and after a bad character the hands read up to it remain, so use
// them only when this returns true.
bool loadRecordedHands(const char *path, std::vector<Hand> *hands, std::string *error)
{
    const std::string where = std::string(RECORDED_PREFIX) + path;
    FILE *file = fopen(path, "rb");
    if (file == nullptr) {
        *error = where + ": cannot read: " + strerror(errno);
        return false;
    }
    hands->clear();
    int line = 1;
    int column = 0;
    bool lineIsComment = false;
    bool failed = false;
    // An int, so that EOF stays distinct from the byte 0xFF. `failed` is tested before the read,
    // which ends the loop at the first bad character.
    for (int c; !failed && (c = fgetc(file)) != EOF;) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
            lineIsComment = false;
            continue;
        }
        if (lineIsComment || c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f')
            continue;
        // Columns count bytes, blanks included, so a '#' after a space is not a comment but a bad
        // character.
        if (c == '#' && column == 1) {
            lineIsComment = true;
            continue;
        }
        Hand hand;
        if (handOfLetter(c, &hand)) {
            hands->push_back(hand);
            continue;
        }
        char shown[16];
        // Bytes outside printable ASCII are shown in hex, to keep control characters out of the
        // message.
        snprintf(shown, sizeof shown, c >= 0x20 && c < 0x7F ? "'%c'" : "byte 0x%02X", c);
        *error = where + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                 ": " + shown + " is not a hand (r, s or p)";
        failed = true;
    }
    // fgetc returns EOF both at the end and on an error; only ferror tells them apart, and it must
    // be asked before fclose.
    const bool readFailed = ferror(file) != 0;
    fclose(file);
    if (failed)
        return false;
    if (readFailed) {
        *error = where + ": cannot read";
        return false;
    }
    // Also refuses a file that holds nothing but comments and blanks.
    if (hands->empty()) {
        *error = where + ": no hand in it";
        return false;
    }
    if (hands->size() > static_cast<size_t>(INT32_MAX)) {
        *error = where + ": more hands than can be played";
        return false;
    }
    return true;
}
