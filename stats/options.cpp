/*
 * Turns the command line of janken-stats into a StatsOptions that holds a run ready to play or to
 * merge, or into one line of error text. The work goes in two passes: the getopt loop reads each
 * option by itself and notes which ones were given, and the checks after it compare them with each
 * other, since options may come in any order. Strategy lists become Contender vectors through
 * addContenders, and what was not given is filled in last, as the default number of matches
 * depends on how many players there are. A merge and a comparison return early with checks of
 * their own. Nothing is printed here; help, version and errors go back to the caller as a
 * ParseResult.
 */
#include "stats/options.h"

#include <errno.h>
#include <getopt.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "command_line/count.h"
#include "command_line/run_key.h"
#include "command_line/form.h"
#include "figures/sprt.h"
#include "field/recorded_hands.h"
#include "match/field_state.h"
#include "match/match_record.h"
#include "stats/run.h"

// One string literal, joined by the compiler, so JANKEN_DOC_DIR and JANKEN_EXAMPLES_DIR must be
// string literals too. The ranges and defaults are written out by hand here, and the ranges again
// in the messages of parseOptions; neither follows a change of a constant such as MAX_MATCHES or
// DEFAULT_MATCHES by itself.
const char USAGE[] =
    "Usage: janken-stats [OPTION]...\n"
    "  or:  janken-stats --merge [OPTION]... FILE...\n"
    "Play many janken matches between enemy strategies and players and judge\n"
    "them, or replay the per-round enemy wins of one match.\n"
    "\n"
    "  -e, --enemy=LIST   enemy strategies: enemy types 1 to 5 or their names,\n"
    "                     the field's strategies, all, recorded:FILE or\n"
    "                     command:CMD, a strategy program (see below);\n"
    "                     comma-separated, may be repeated (default: 1 to 5)\n"
    "  -t, --type=N       the same as --enemy=N\n"
    "  -p, --player=LIST  player strategies: the field's strategies, all,\n"
    "                     recorded:FILE or command:CMD (default: random)\n"
    "      --round-robin=LIST\n"
    "                     every strategy of LIST (as --player takes it)\n"
    "                     against every one, itself too, on both sides, and\n"
    "                     the population's figures: each one's mean score,\n"
    "                     worst case and aggregate, dominance and cycles,\n"
    "                     and its Nash average\n"
    "      --compare=LIST two strategies, A and B, as --enemy takes them, each\n"
    "                     against the same players (default: all) at the same\n"
    "                     match seconds: the difference of their scores by\n"
    "                     match pair with its interval, also in normalised\n"
    "                     Elo, and how much the pairing saves\n"
    "      --sprt=LIST    the same as a sequential test: it stops once it has\n"
    "                     decided whether A gains elo1 over B or only elo0,\n"
    "                     or undecided at --matches (default: 10000)\n"
    "      --each-other   with --compare or --sprt: A and B play each other,\n"
    "                     A as the enemy against B and B against A, instead\n"
    "                     of the players\n"
    "      --elo0=X, --elo1=X\n"
    "                     the sequential test's bounds, in normalised Elo per\n"
    "                     match pair (default: 0 and 5)\n"
    "      --alpha=P, --beta=P\n"
    "                     its chances of accepting elo1 when elo0 is true and\n"
    "                     elo0 when elo1 is, above 0 and below 0.5 (default:\n"
    "                     0.05 each)\n"
    "      --llr-every=N  matches between two points of the ratio's path in\n"
    "                     its CSV and JSON (default: 10)\n"
    "  -m, --matches=N    matches per pairing, 1 to 100000000 (default: 10000\n"
    "                     with one player, 100 for a cross-table)\n"
    "  -s, --seed=S       the run's seed: match i is played at clock second\n"
    "                     mix(mix(S) + i) (default: the current second)\n"
    "  -k, --key=HEX      the run's key, 32 hexadecimal digits, which a match\n"
    "                     with a strategy program draws from beside its second,\n"
    "                     so that no program can foretell the other side's luck\n"
    "                     (default: random, which the output states)\n"
    "  -r, --replay=SECOND\n"
    "                     the per-round enemy wins of the match played at this\n"
    "                     clock second, as janken prints them\n"
    "      --form=FORM    how a match is played: decisive, janken's own rounds\n"
    "                     of decisive games, a draw played again (the default);\n"
    "                     throws:N, N throws (1 to 100000, default 1000), a\n"
    "                     draw one of them, scored wins less losses; kaggle,\n"
    "                     1000 throws, a match won by 20 or more a win, any\n"
    "                     other a tie\n"
    "      --rounds=N     rounds a decisive match, 1 to 100 (default: 10)\n"
    "      --games=N      games a round, 1 to 100 (default: 30)\n"
    "      --draw-cap=N   a decisive game still drawn after N attempts, 1 to\n"
    "                     1000, ends undecided (default: 1000)\n"
    "  -f, --format=F     table, csv or json (default: table on a terminal,\n"
    "                     csv otherwise); a table is as wide as the terminal,\n"
    "                     or elsewhere as COLUMNS asks (default: 80)\n"
    "      --per-match    a row for every match (csv or json; csv at a terminal)\n"
    "                     instead of the figures: its clock second and\n"
    "                     per-round results\n"
    "      --per-strategy the figures of each strategy of the run instead of\n"
    "                     the pairings' cells, a row each: its rating with the\n"
    "                     fit's figures and, in the population, its return,\n"
    "                     worst case, aggregate, rank and Nash average, with\n"
    "                     their intervals\n"
    "      --anchor=NAME  rate the strategy NAME at 0 (default: the mean of\n"
    "                     the ratings at 0)\n"
    "      --svg=FILE     also write the cross-table as an SVG heat map\n"
    "      --color=WHEN   colour the verdicts: auto, always or never\n"
    "                     (default: auto, at a terminal unless NO_COLOR is set\n"
    "                     or TERM is dumb)\n"
    "      --adjust=HOW   the verdicts against one half: holm, adjusted for\n"
    "                     the table's cells so that all of them together are\n"
    "                     right at 95%, or none, each cell alone at 95%\n"
    "                     (default: holm)\n"
    "  -j, --jobs=N       worker threads, 1 to 256 (default: one per core);\n"
    "                     the output is the same for any number\n"
    "      --shard=K/N    play only the K-th of N parts of every pairing's\n"
    "                     matches and write its sums as JSON, for --merge;\n"
    "                     needs --seed, and --key where a program plays\n"
    "      --merge FILE...\n"
    "                     print what the run would have printed, from the\n"
    "                     JSON of all of its shards (--format, --svg and\n"
    "                     --color apply)\n"
    "      --handshake-ms=N\n"
    "                     a strategy program's time in milliseconds to answer\n"
    "                     the handshake (default: 5000)\n"
    "      --match-ms=N   its time to take in each match line, given to\n"
    "                     the match's first go on top of its own (default: 5000)\n"
    "      --go-ms=N      its time to answer each go (default: 1000)\n"
    "      --budget-ms=N  its time for all the goes of one match, or it\n"
    "                     forfeits the match (default: 60000)\n"
    "      --quit-ms=N    its time to exit after quit, or it is killed\n"
    "                     (default: 1000)\n"
    "      --sandbox      run each copy of a strategy program in a sandbox of\n"
    "                     its own, for programs from strangers (Linux, with\n"
    "                     bubblewrap): no network, the system read-only, a\n"
    "                     private /tmp, its own processes only, and limits:\n"
    "      --sandbox-memory=MB\n"
    "                     memory for data of each of its processes, and the\n"
    "                     size of its /tmp (default: 1024)\n"
    "      --sandbox-processes=N\n"
    "                     its processes and threads together (default: 64)\n"
    "      --sandbox-cpu=SECONDS\n"
    "                     CPU time of each of its processes over the run\n"
    "                     (default: 3600)\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "Strategies: random, rock, scissors, paper, biased, rotate, beat-last,\n"
    "copy-last, switch, beat-frequent, win-stay-lose-shift, markov, meta,\n"
    "ensemble, iocaine; the enemy side also has the enemy types\n"
    "counter-favourite (2), balanced (3), shuffled (4) and least-two (5), and\n"
    "its random is enemy type 1.\n"
    "\n"
    "command:CMD and recorded:FILE take the rest of the argument, commas and\n"
    "all. CMD is run by /bin/sh -c (cmd /c on Windows), one copy a worker.\n"
    "The line protocol that a strategy program speaks is described, once\n"
    "installed, in\n"
    "  " JANKEN_DOC_DIR "/protocol.md\n"
    "(docs/protocol.md in the sources), and the example programs, the\n"
    "runner of Kaggle agents among them, are in\n"
    "  " JANKEN_EXAMPLES_DIR "\n"
    "\n"
    "Exit status: 0 on success, 1 when the output or the --svg file could not\n"
    "be written or the system's limits (ulimit -n, ulimit -u) left no room for\n"
    "the strategy programs, 2 for a bad command line, a bad recorded file,\n"
    "shards that do not make one run or a sandbox that cannot be made here, 3\n"
    "when a strategy program forfeited 3 matches of a pairing in a row (that\n"
    "pairing stops; the others are played and shown), every match of a\n"
    "pairing, or the one match of a replay, or could not be started; a shard\n"
    "exits 0 once written, and its merge tells.\n";

// No run can play a hand of a recorded file past those read.
static_assert(int64_t{MAX_ROUNDS} * MAX_GAMES * MAX_ATTEMPTS_PER_GAME <= MAX_RECORDED_HANDS &&
                  MAX_THROWS <= MAX_RECORDED_HANDS,
              "a recorded file is read as far as a match can play");
// A fixed-throw match's squared score summed over a run's matches fits.
static_assert(int64_t{MAX_THROWS} * MAX_THROWS * MAX_MATCHES < INT64_MAX / 2,
              "a pairing's sum of squared scores fits in 64 bits");

// Return values for the options without a short letter. They start at 256, above every character,
// so that none can be taken for a letter in the switch, and describeBadOption relies on the same
// border to tell an unknown letter from a value of this enum.
enum LongOnly {
    OptionRounds = 256,
    OptionGames,
    OptionPerMatch,
    OptionSvg,
    OptionColor,
    OptionAdjust,
    OptionHandshakeMs,
    OptionGoMs,
    OptionQuitMs,
    OptionShard,
    OptionMerge,
    OptionMatchMs,
    OptionBudgetMs,
    OptionForm,
    OptionDrawCap,
    OptionRoundRobin,
    OptionPerStrategy,
    OptionSandbox,
    OptionSandboxMemory,
    OptionSandboxProcesses,
    OptionSandboxCpu,
    OptionAnchor,
    OptionCompare,
    OptionSprt,
    OptionEachOther,
    OptionElo0,
    OptionElo1,
    OptionAlpha,
    OptionBeta,
    OptionLlrEvery,
};

// The index of `text` among `names`, for an option that takes one word.
template <typename Choice, size_t N>
static bool parseChoice(const char *text, const char *const (&names)[N], Choice *choice)
{
    // The position found is cast straight to the enum, so the names must stand in the order of its
    // values, counted from 0: "csv" is at 1 of FORMAT_NAMES and becomes the format with value 1.
    // The match is exact, case included.
    for (size_t i = 0; i < N; ++i) {
        if (strcmp(text, names[i]) == 0) {
            *choice = static_cast<Choice>(i);
            return true;
        }
    }
    // *choice keeps what it held, so a failed parse leaves the default in place.
    return false;
}

// In the order of OutputFormat, ColorChoice and Adjustment.
static const char *const FORMAT_NAMES[] = {"table", "csv", "json"};
static const char *const COLOR_NAMES[] = {"auto", "always", "never"};
static const char *const ADJUST_NAMES[] = {"holm", "none"};

// The flag column is null throughout, which makes getopt_long return the last column. A row with a
// letter there must agree with the short option string in parseOptions about taking a value, or -m
// and --matches would part ways. getopt_long also takes an unambiguous beginning of a name, so a
// new row can make an abbreviation ambiguous that worked before. The row of zeros ends the table
// both for getopt_long and for longName.
static const struct option LONG_OPTIONS[] = {
    {"enemy", required_argument, nullptr, 'e'},
    {"type", required_argument, nullptr, 't'},
    {"player", required_argument, nullptr, 'p'},
    {"matches", required_argument, nullptr, 'm'},
    {"seed", required_argument, nullptr, 's'},
    {"key", required_argument, nullptr, 'k'},
    {"replay", required_argument, nullptr, 'r'},
    {"rounds", required_argument, nullptr, OptionRounds},
    {"games", required_argument, nullptr, OptionGames},
    {"form", required_argument, nullptr, OptionForm},
    {"draw-cap", required_argument, nullptr, OptionDrawCap},
    {"round-robin", required_argument, nullptr, OptionRoundRobin},
    {"compare", required_argument, nullptr, OptionCompare},
    {"sprt", required_argument, nullptr, OptionSprt},
    {"each-other", no_argument, nullptr, OptionEachOther},
    {"elo0", required_argument, nullptr, OptionElo0},
    {"elo1", required_argument, nullptr, OptionElo1},
    {"alpha", required_argument, nullptr, OptionAlpha},
    {"beta", required_argument, nullptr, OptionBeta},
    {"llr-every", required_argument, nullptr, OptionLlrEvery},
    {"format", required_argument, nullptr, 'f'},
    {"per-match", no_argument, nullptr, OptionPerMatch},
    {"per-strategy", no_argument, nullptr, OptionPerStrategy},
    {"anchor", required_argument, nullptr, OptionAnchor},
    {"svg", required_argument, nullptr, OptionSvg},
    {"color", required_argument, nullptr, OptionColor},
    {"adjust", required_argument, nullptr, OptionAdjust},
    {"jobs", required_argument, nullptr, 'j'},
    {"shard", required_argument, nullptr, OptionShard},
    {"merge", no_argument, nullptr, OptionMerge},
    {"handshake-ms", required_argument, nullptr, OptionHandshakeMs},
    {"go-ms", required_argument, nullptr, OptionGoMs},
    {"quit-ms", required_argument, nullptr, OptionQuitMs},
    {"match-ms", required_argument, nullptr, OptionMatchMs},
    {"budget-ms", required_argument, nullptr, OptionBudgetMs},
    {"sandbox", no_argument, nullptr, OptionSandbox},
    {"sandbox-memory", required_argument, nullptr, OptionSandboxMemory},
    {"sandbox-processes", required_argument, nullptr, OptionSandboxProcesses},
    {"sandbox-cpu", required_argument, nullptr, OptionSandboxCpu},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Takes the value getopt_long returns, a letter or a LongOnly value, and gives the name without
// its dashes. The '?' and ':' that report a bad option are in no row and give null, which
// parseOptions uses to leave them out of runOption.
static const char *longName(int shortName)
{
    for (const struct option *o = LONG_OPTIONS; o->name != nullptr; ++o) {
        if (o->val == shortName)
            return o->name;
    }
    return nullptr;
}

// getopt_long reports a bad option through optopt: the value of a known
// option misused, the unknown short option, or 0 for an unknown long
// option, which then is the argument just passed.
static std::string describeBadOption(int result, char **argv)
{
    // A value of 0 marks an unknown long option. Any other may still be an unknown letter, for
    // which longName gives null as well, and the tests below tell the two apart by optopt itself.
    const char *known = optopt != 0 ? longName(optopt) : nullptr;
    if (result == ':' && known != nullptr)
        return std::string("--") + known + ": a value is needed";
    // A known option reported with '?' instead of ':' is one that takes no value but was given
    // one, as in --merge=x.
    if (known != nullptr)
        return std::string("--") + known + ": takes no value";
    // An unknown letter, such as the x of -x. The bound keeps a LongOnly value from being cast to
    // a character.
    if (optopt != 0 && optopt < 256)
        return std::string("-") + static_cast<char>(optopt) + ": unknown option";
    return std::string(argv[optind - 1]) + ": unknown option";
}

// Returns a std::string, which lets the messages join literals on both sides of it with +; two
// bare literals could not be added.
static std::string quoted(const char *text)
{
    return std::string("'") + text + "'";
}

// One of the sandbox's limits, each within what makes sense of it: enough
// memory for an interpreter to start, and no more than a 64-bit byte count
// holds.
static bool parseSandboxLimit(int option, const char *text, SandboxLimits *limits, std::string *error)
{
    // parseCount gives 64 bits, while two of the three limits are kept in 32. The upper bounds of
    // those two, 100000 and 1000000000, lie below 2147483647, so the casts lose nothing; a higher
    // bound would have to keep to that.
    uint64_t value = 0;
    if (option == OptionSandboxMemory) {
        if (!parseCount(text, 16, 1 << 24, &value)) {
            *error = "--sandbox-memory: " + quoted(text) + " is not a size in MB from 16 to 16777216";
            return false;
        }
        // The largest size, 1 << 24 MB, is 2^24 * 2^20 = 2^44 bytes, well within a signed 64-bit
        // count.
        limits->memoryMb = static_cast<int64_t>(value);
    } else if (option == OptionSandboxProcesses) {
        if (!parseCount(text, 1, 100000, &value)) {
            *error = "--sandbox-processes: " + quoted(text) + " is not a count from 1 to 100000";
            return false;
        }
        limits->processes = static_cast<int32_t>(value);
    } else {
        // The last branch takes whatever is not one of the two options above, so a further sandbox
        // option needs a branch before it as well as a case label in parseOptions.
        if (!parseCount(text, 1, 1000000000, &value)) {
            *error = "--sandbox-cpu: " + quoted(text) + " is not a time in seconds from 1 to 1000000000";
            return false;
        }
        limits->cpuSeconds = static_cast<int32_t>(value);
    }
    return true;
}

// K/N, 1 <= K <= N <= MAX_MATCHES.
static bool parseShard(const char *text, int32_t *shard, int32_t *shards)
{
    // Splits at the first slash: "3/8" gives the part "3", copied to end it with a null, and the
    // count "8", which already ends with the argument.
    const char *slash = strchr(text, '/');
    if (slash == nullptr)
        return false;
    uint64_t part = 0, parts = 0;
    // The outputs are written after both numbers have passed, so a bad argument leaves them alone.
    // As K is at least 1, a shard of 0 can stand for a run that is not split, which is how
    // parseOptions tests it later.
    if (!parseCount(std::string(text, slash).c_str(), 1, MAX_MATCHES, &part) ||
        !parseCount(slash + 1, 1, MAX_MATCHES, &parts) || part > parts)
        return false;
    *shard = static_cast<int32_t>(part);
    *shards = static_cast<int32_t>(parts);
    return true;
}

// A whole argument that reads as a finite number.
static bool parseNumber(const char *text, double *value)
{
    // strtod sets errno on a range error but does not clear it on success, so an old value has to
    // be removed first or a good number could be refused.
    char *end = nullptr;
    errno = 0;
    *value = strtod(text, &end);
    // Each test stops a different input: an empty argument, one with no number at its start, one
    // with something after the number such as "5x", one out of range such as "1e999", and "inf" or
    // "nan", which strtod reads without complaint. *value has been written by then even on
    // failure, so it means something only when this returns true.
    return *text != '\0' && end != text && *end == '\0' && errno == 0 && isfinite(*value);
}

// The strategies of a --compare or --sprt list, each item its own even when
// it names one already there: a strategy may be compared with itself.
static bool addCompared(const char *list, std::vector<Contender> *compared, std::string *error,
                        std::vector<std::string> *warnings)
{
    // Walks the list item by item: "meta,rock" gives the item "meta", then rest points at "rock",
    // where no comma is left and the loop ends. The items are appended to compared, so two options
    // with one strategy each also make a pair, and the caller has to check the count.
    const char *rest = list;
    for (;;) {
        // recorded: and command: take the rest of the argument.
        const bool whole = strncmp(rest, "recorded:", 9) == 0 || strncmp(rest, "command:", 8) == 0;
        // A program's command line may hold commas of its own, so a list can name one only as its
        // last item: "meta,command:./bot a,b" is two strategies, the second with the command
        // "./bot a,b".
        const char *comma = whole ? nullptr : strchr(rest, ',');
        const std::string item = comma != nullptr ? std::string(rest, comma) : std::string(rest);
        // Refused before addContenders sees it, which would put many strategies in the place of
        // one.
        if (item == "all") {
            *error = "'all' is many strategies; name two, A and B";
            return false;
        }
        // A new vector for each item, so that addContenders never sees the strategies already
        // listed and "meta,meta" stays two entries.
        std::vector<Contender> one;
        if (!addContenders(item.c_str(), EnemySide, &one, error, warnings))
            return false;
        compared->insert(compared->end(), one.begin(), one.end());
        // The end is the missing comma and not an empty rest, so the empty item after a trailing
        // comma is still handed to addContenders.
        if (comma == nullptr)
            return true;
        rest = comma + 1;
    }
}

// B and A as players, for --each-other: a built-in strategy by its name
// on that side (an enemy type has none), a recorded file or a program as
// it is.
static bool comparedAsPlayers(const std::vector<Contender> &compared, std::vector<Contender> *players,
                              std::string *error)
{
    players->clear();
    // Counts down, testing i before lowering it, because an unsigned index cannot go below 0. With
    // compared holding A and B, i is 1 and then 0, and players becomes B, A: the entry at each
    // index is the opponent of the strategy at the same index of compared.
    for (size_t i = compared.size(); i-- > 0;) {
        const Contender &contender = compared[i];
        // These are not looked up by name; the contender made for the enemy side serves on the
        // player side unchanged.
        if (contender.kind == StrategyRecorded || contender.kind == StrategyExternal) {
            players->push_back(contender);
            continue;
        }
        Contender player;
        // contenderOfName fills in error itself, and the message below replaces its text with one
        // that names the option and the strategy.
        if (!contenderOfName(contender.name, PlayerSide, &player, error)) {
            *error = "--each-other: " + contender.name + " plays only as an enemy, so it cannot sit on the player side";
            return false;
        }
        players->push_back(player);
    }
    return true;
}

// Everything is reset first, so a StatsOptions can be used again. On ParseError the error holds
// one line, and options may be half filled and must not be run. The order of the checks after the
// loop matters: a merge returns before the checks of a run, the match form is settled before the
// comparison branch returns, and the defaults for enemies, players and matches come last, because
// the earlier checks read an empty list or a count of 0 as not given.
ParseResult parseOptions(int argc, char **argv, StatsOptions *options, std::string *error)
{
    *options = StatsOptions{};
    // The values set here stand unless an option replaces them. They must be in place before the
    // loop, which overwrites them as it meets the options.
    options->form = decisiveForm(ROUND_COUNT, GAMES_PER_ROUND, MAX_ATTEMPTS_PER_GAME);
    options->elo0 = DEFAULT_ELO0;
    options->elo1 = DEFAULT_ELO1;
    options->alpha = options->beta = DEFAULT_ERROR_RATE;
    options->pathEvery = DEFAULT_PATH_EVERY;
    // The first option that only the sequential test takes.
    const char *testOption = nullptr;
    // Kept apart from sideOption because the refusals differ: a round robin refuses both sides, a
    // comparison refuses the enemy side, and the player side as well only with --each-other.
    const char *enemyOption = nullptr;
    const char *playerOption = nullptr;
    // What only the decisive form has, for a fixed-throw form to refuse.
    const char *decisiveOption = nullptr;
    // The first of --enemy, --type and --player, which a round robin refuses.
    const char *sideOption = nullptr;
    // --rounds, --games and --draw-cap write to this copy and not to options->form, which --form
    // replaces whole. Thus "--rounds=5 --form=decisive" and the reverse order both give 5 rounds,
    // once the copy is put back after the loop.
    MatchForm decisive = options->form;

    // The messages are our own, one line each. An optind of 0 restarts
    // getopt from scratch, for a second parse in the same process.
    opterr = 0;
    optind = 0;
    // The long name, without dashes, of the first option that --merge does not take, so that
    // "--merge -m 50" is refused by naming --matches. The test in the loop lists the options a
    // merge does take; a new option is refused with --merge unless it is added there.
    const char *runOption = nullptr;
    for (;;) {
        // The colon at the front makes getopt_long return ':' for a missing value rather than '?',
        // which describeBadOption needs to tell the two mistakes apart. A colon after a letter
        // means that it takes a value; h and V take none.
        const int option = getopt_long(argc, argv, ":e:t:p:m:s:k:r:f:j:hV", LONG_OPTIONS, nullptr);
        if (option == -1)
            break;
        uint64_t value = 0;
        // addContenders and addCompared report a bad list here without knowing which option it
        // came from; the cases put the option's name in front.
        std::string listError;
        // What makes up the run, which a merge takes from its shards.
        if (runOption == nullptr && option != 'f' && option != OptionSvg && option != OptionColor &&
            option != OptionMerge && option != OptionPerStrategy && option != OptionAnchor && option != 'h' &&
            option != 'V' && longName(option) != nullptr)
            runOption = longName(option);
        switch (option) {
        case OptionShard:
            if (!parseShard(optarg, &options->shard, &options->shards)) {
                *error = "--shard: " + quoted(optarg) + " is not K/N, the K-th of N parts, 1 <= K <= N";
                return ParseError;
            }
            break;
        case OptionMerge:
            options->merge = true;
            break;
        case 't':
            // The number is only checked; what addContenders reads is the argument's text. Setting
            // enemyOption as well makes a comparison refuse --type just as it refuses --enemy.
            if (!parseCount(optarg, 1, 5, &value)) {
                *error = "--type: " + quoted(optarg) + " is not an enemy type from 1 to 5";
                return ParseError;
            }
            addContenders(optarg, EnemySide, &options->enemies, &listError);
            sideOption = sideOption != nullptr ? sideOption : "--type";
            enemyOption = enemyOption != nullptr ? enemyOption : "--type";
            break;
        case OptionRoundRobin: {
            std::vector<std::string> warnings;
            options->roundRobin = true;
            // The list is read as --player reads it and kept in players alone for now. It is
            // copied to the enemies after the loop, once it is known that no other option has
            // added to either side.
            if (!addContenders(optarg, PlayerSide, &options->players, &listError, &warnings)) {
                *error = "--round-robin: " + listError;
                return ParseError;
            }
            for (const std::string &warning : warnings)
                options->warnings.push_back("--round-robin: " + warning);
            break;
        }
        case OptionCompare:
        case OptionSprt: {
            const char *name = option == OptionCompare ? "--compare" : "--sprt";
            // Catches the two options together in either order. --compare after --sprt finds
            // sequential already set; --sprt after --compare finds compare set without sequential.
            // The same option given twice passes, and its second list is added to the first.
            if ((option == OptionCompare && options->sequential) || (option == OptionSprt && options->compare &&
                                                                     !options->sequential)) {
                *error = std::string(name) + ": --compare and --sprt are two ways to compare, so take one";
                return ParseError;
            }
            options->compare = true;
            options->sequential = option == OptionSprt;
            std::vector<std::string> warnings;
            if (!addCompared(optarg, &options->compared, &listError, &warnings)) {
                *error = std::string(name) + ": " + listError;
                return ParseError;
            }
            for (const std::string &warning : warnings)
                options->warnings.push_back(std::string(name) + ": " + warning);
            break;
        }
        case OptionEachOther:
            options->eachOther = true;
            break;
        case OptionElo0:
        case OptionElo1:
        case OptionAlpha:
        case OptionBeta: {
            const char *name = option == OptionElo0   ? "--elo0"
                               : option == OptionElo1 ? "--elo1"
                               : option == OptionAlpha ? "--alpha"
                                                       : "--beta";
            double number = 0.0;
            // Only the form of the number is checked here. Whether the bounds and error rates make
            // a test can be told once all four are known, so sprtSettingsProblem judges them after
            // the loop.
            if (!parseNumber(optarg, &number)) {
                *error = std::string(name) + ": " + quoted(optarg) + " is not a number";
                return ParseError;
            }
            *(option == OptionElo0   ? &options->elo0
              : option == OptionElo1 ? &options->elo1
              : option == OptionAlpha ? &options->alpha
                                      : &options->beta) = number;
            testOption = testOption != nullptr ? testOption : name;
            break;
        }
        case OptionLlrEvery:
            if (!parseCount(optarg, 1, MAX_MATCHES, &value)) {
                *error = "--llr-every: " + quoted(optarg) + " is not a count of matches from 1 to 100000000";
                return ParseError;
            }
            // Like the bounds, this sets testOption, so that --llr-every without --sprt is refused
            // and not silently ignored.
            options->pathEvery = static_cast<int64_t>(value);
            testOption = testOption != nullptr ? testOption : "--llr-every";
            break;
        case OptionForm:
            if (!parseMatchForm(optarg, &options->form)) {
                *error = "--form: " + quoted(optarg) + " is not decisive, throws, throws:N (1 to 100000) or kaggle";
                return ParseError;
            }
            break;
        case OptionDrawCap:
            if (!parseCount(optarg, 1, MAX_ATTEMPTS_PER_GAME, &value)) {
                *error = "--draw-cap: " + quoted(optarg) + " is not a count of attempts from 1 to 1000";
                return ParseError;
            }
            decisive.drawCap = static_cast<int32_t>(value);
            decisiveOption = decisiveOption != nullptr ? decisiveOption : "--draw-cap";
            break;
        case 'e':
        case 'p': {
            const char *name = option == 'e' ? "--enemy: " : "--player: ";
            // The first option given is kept, for the message. The assignment after it picks its
            // target with a conditional, so -e sets enemyOption and -p sets playerOption.
            sideOption = sideOption != nullptr ? sideOption : option == 'e' ? "--enemy" : "--player";
            (option == 'e' ? enemyOption : playerOption) = option == 'e' ? "--enemy" : "--player";
            std::vector<std::string> warnings;
            // Lists add up: "-e 1 -e 2" hands the same vector to addContenders twice. The side
            // decides which names are known, so the two letters differ in more than where the
            // result goes.
            if (!addContenders(optarg, option == 'e' ? EnemySide : PlayerSide,
                               option == 'e' ? &options->enemies : &options->players, &listError, &warnings)) {
                *error = name + listError;
                return ParseError;
            }
            for (const std::string &warning : warnings)
                options->warnings.push_back(name + warning);
            break;
        }
        case 'm':
            // The least count taken is 1, which leaves 0 free to mean that --matches was not
            // given. The replay check and the defaults at the end both rely on that.
            if (!parseCount(optarg, 1, MAX_MATCHES, &value)) {
                *error = "--matches: " + quoted(optarg) + " is not a count from 1 to 100000000";
                return ParseError;
            }
            options->matches = static_cast<int64_t>(value);
            break;
        case OptionRounds:
        case OptionGames:
            // One message serves both options, so its "1 to 100" holds as long as MAX_ROUNDS and
            // MAX_GAMES are both 100.
            if (!parseCount(optarg, 1, option == OptionRounds ? MAX_ROUNDS : MAX_GAMES, &value)) {
                *error = std::string(option == OptionRounds ? "--rounds: " : "--games: ") +
                         quoted(optarg) + " is not a count from 1 to 100";
                return ParseError;
            }
            (option == OptionRounds ? decisive.rounds : decisive.gamesPerRound) = static_cast<int32_t>(value);
            decisiveOption = decisiveOption != nullptr     ? decisiveOption
                             : option == OptionRounds ? "--rounds"
                                                      : "--games";
            break;
        case 'j':
            if (!parseCount(optarg, 1, MAX_JOBS, &value)) {
                *error = "--jobs: " + quoted(optarg) + " is not a count from 1 to 256";
                return ParseError;
            }
            options->jobs = static_cast<int32_t>(value);
            break;
        case OptionHandshakeMs:
        case OptionGoMs:
        case OptionQuitMs:
        case OptionMatchMs:
        case OptionBudgetMs: {
            // This chain and the one that picks the limit below must be changed together. In both,
            // the last branch is --quit-ms without a test, so a new case label that lacks its own
            // branches would report and set the quit time.
            const char *name = option == OptionHandshakeMs ? "--handshake-ms: "
                               : option == OptionGoMs      ? "--go-ms: "
                               : option == OptionMatchMs   ? "--match-ms: "
                               : option == OptionBudgetMs  ? "--budget-ms: "
                                                           : "--quit-ms: ";
            if (!parseCount(optarg, 1, MAX_LIMIT_MS, &value)) {
                *error = name + quoted(optarg) + " is not a time in milliseconds from 1 to 600000";
                return ParseError;
            }
            int32_t *limit = option == OptionHandshakeMs ? &options->limits.handshakeMs
                             : option == OptionGoMs      ? &options->limits.goMs
                             : option == OptionMatchMs   ? &options->limits.matchMs
                             : option == OptionBudgetMs  ? &options->limits.budgetMs
                                                         : &options->limits.quitMs;
            *limit = static_cast<int32_t>(value);
            break;
        }
        case OptionSandbox:
            options->limits.sandboxed = true;
            break;
        case 'k':
            if (!parseRunKey(optarg, &options->key)) {
                *error = "--key: " + quoted(optarg) + " is not a key of 32 hexadecimal digits";
                return ParseError;
            }
            // The check for shards with strategy programs reads this flag, since each shard has to
            // be given the same key.
            options->keyGiven = true;
            break;
        case OptionSandboxMemory:
        case OptionSandboxProcesses:
        case OptionSandboxCpu: {
            // error goes straight in, because parseSandboxLimit writes the whole message with the
            // option's name.
            if (!parseSandboxLimit(option, optarg, &options->limits.sandbox, error))
                return ParseError;
            break;
        }
        case 's':
        case 'r':
            // 0 is a valid clock second and a valid seed, so neither can mark a missing option;
            // seedGiven and replay do that.
            if (!parseCount(optarg, 0, UINT32_MAX, &value)) {
                *error = option == 's' ? "--seed: " + quoted(optarg) + " is not a seed from 0 to 4294967295"
                                       : "--replay: " + quoted(optarg) + " is not a clock second from 0 to 4294967295";
                return ParseError;
            }
            if (option == 's') {
                options->seedGiven = true;
                options->seed = static_cast<uint32_t>(value);
            } else {
                options->replay = true;
                options->replaySecond = static_cast<uint32_t>(value);
            }
            break;
        case 'f':
            if (!parseChoice(optarg, FORMAT_NAMES, &options->format)) {
                *error = "--format: " + quoted(optarg) + " is not one of table, csv, json";
                return ParseError;
            }
            // Tells a table that was asked for from one that is only the default. --per-match and
            // --shard refuse the first and accept the second.
            options->formatGiven = true;
            break;
        case OptionPerMatch:
            options->perMatch = true;
            break;
        case OptionPerStrategy:
            options->perStrategy = true;
            break;
        case OptionAnchor:
            // An empty anchor means further down that the option was not given, so an empty
            // argument has to be refused here or it would vanish without a word.
            if (*optarg == '\0') {
                *error = "--anchor: a strategy's name is needed";
                return ParseError;
            }
            options->anchor = optarg;
            break;
        case OptionSvg:
            // Refused for the same reason as an empty anchor: svgPath.empty() is the test for no
            // --svg.
            if (*optarg == '\0') {
                *error = "--svg: a file name is needed";
                return ParseError;
            }
            options->svgPath = optarg;
            break;
        case OptionColor:
            if (!parseChoice(optarg, COLOR_NAMES, &options->color)) {
                *error = "--color: " + quoted(optarg) + " is not one of auto, always, never";
                return ParseError;
            }
            break;
        case OptionAdjust:
            if (!parseChoice(optarg, ADJUST_NAMES, &options->adjust)) {
                *error = "--adjust: " + quoted(optarg) + " is not one of holm, none";
                return ParseError;
            }
            break;
        // Help and version end the parse where they stand. An error in an earlier option is still
        // reported, while later options and the checks after the loop are not reached.
        case 'h':
            return ParseHelp;
        case 'V':
            return ParseVersion;
        default:
            *error = describeBadOption(option, argv);
            return ParseError;
        }
    }
    // Compared by value with freshly made limits, which needs no flag for each option. A limit
    // equal to its default changes nothing, so it passes without --sandbox.
    const SandboxLimits defaults = ProgramLimits().sandbox;
    const SandboxLimits &asked = options->limits.sandbox;
    if (!options->limits.sandboxed && (asked.memoryMb != defaults.memoryMb || asked.processes != defaults.processes ||
                                       asked.cpuSeconds != defaults.cpuSeconds)) {
        *error = "--sandbox-memory, --sandbox-processes and --sandbox-cpu are the limits of --sandbox, "
                 "which is not given";
        return ParseError;
    }
    // Returns before any default is filled in: the enemies, the players and the number of matches
    // stay unset here, since they come from the shards' files.
    if (options->merge) {
        if (runOption != nullptr) {
            *error = std::string("--merge: the run comes from its shards, so --") + runOption + " does not apply";
            return ParseError;
        }
        if (optind == argc) {
            *error = "--merge: name the shards' files";
            return ParseError;
        }
        // getopt_long moves the arguments that are not options to the end of argv, so the files
        // are those from optind on, even when options stood between them.
        options->mergePaths.assign(argv + optind, argv + argc);
        return ParseRun;
    }
    // Catches a list split by a space, too: in "-e rock paper" the word "paper" belongs to no
    // option and is refused here.
    if (optind < argc) {
        *error = quoted(argv[optind]) + ": no arguments are taken, only options";
        return ParseError;
    }
    if (options->shard != 0) {
        // The first option that does not fit is the one named. --format=json passes, as a shard
        // writes JSON in any case.
        const char *clash = !options->seedGiven        ? nullptr
                            : options->replay          ? "--replay"
                            : options->perMatch        ? "--per-match"
                            : !options->svgPath.empty() ? "--svg"
                            : !options->anchor.empty()  ? "--anchor"
                            : options->formatGiven && options->format != FormatJson ? "--format"
                                                                                   : nullptr;
        if (!options->seedGiven) {
            *error = "--shard: every shard must play the same run: give its --seed";
            return ParseError;
        }
        // A round robin has its strategies in players alone at this point, which is enough for the
        // count to be above 0 if there is a program among them. The defaults filled in later are
        // built-in strategies and add none.
        if (programCount(options->enemies, options->players) > 0 && !options->keyGiven) {
            *error = "--shard: every shard must play the same run: give its --key, which its programs' matches "
                     "draw from";
            return ParseError;
        }
        if (clash != nullptr) {
            *error = std::string("--shard: writes the shard's sums as JSON for --merge, so ") + clash +
                     " does not apply";
            return ParseError;
        }
    }
    if (options->replay) {
        // The second played comes from --replay itself and there is one match, so a count, a seed
        // or a figure over many matches has nothing to act on.
        const char *clash = options->matches != 0 ? "--matches"
                            : options->seedGiven  ? "--seed"
                            : options->perMatch   ? "--per-match"
                            : !options->svgPath.empty() ? "--svg"
                            : !options->anchor.empty()  ? "--anchor"
                                                        : nullptr;
        if (clash != nullptr) {
            *error = std::string("--replay: replays one match, so ") + clash + " does not apply";
            return ParseError;
        }
    }
    // Without --format the format still reads as a table here, and formatGiven keeps that default
    // from being refused.
    if (options->perMatch && options->formatGiven && options->format == FormatTable) {
        *error = "--per-match: lists matches as csv or json, so --format table does not apply";
        return ParseError;
    }
    if (options->perStrategy) {
        const char *clash = options->perMatch ? "--per-match"
                            : options->replay ? "--replay"
                            : options->shard != 0 ? "--shard"
                                                  : nullptr;
        if (clash != nullptr) {
            *error = std::string("--per-strategy: lists the strategies' figures, so ") + clash +
                     " does not apply";
            return ParseError;
        }
    }
    // With both given, --svg is the one named; --anchor is named when svgPath is empty.
    if (options->perMatch && (!options->svgPath.empty() || !options->anchor.empty())) {
        *error = std::string("--per-match: lists matches, not figures, so ") +
                 (options->svgPath.empty() ? "--anchor" : "--svg") + " does not apply";
        return ParseError;
    }
    // Puts the collected rounds, games and draw cap in place, or refuses them: "--games=10
    // --form=kaggle" fails, naming --games. It has to come before the comparison branch, which
    // returns by itself and would otherwise play with the default rounds.
    if (options->form.kind == FormDecisive) {
        options->form = decisive;
    } else if (decisiveOption != nullptr) {
        *error = std::string(decisiveOption) + ": counts the decisive form's games, so --form " +
                 matchFormName(&options->form) + " does not take it";
        return ParseError;
    }
    // A comparison is checked and completed in this branch, which always returns, so the defaults
    // for ordinary runs below do not touch it. --player is allowed, except with --each-other,
    // where A and B themselves are the players.
    if (options->compare) {
        const char *name = options->sequential ? "--sprt" : "--compare";
        const char *clash = enemyOption != nullptr        ? enemyOption
                            : options->roundRobin         ? "--round-robin"
                            : options->replay             ? "--replay"
                            : options->perMatch           ? "--per-match"
                            : options->perStrategy        ? "--per-strategy"
                            : options->shard != 0         ? "--shard"
                            : !options->svgPath.empty()   ? "--svg"
                            : !options->anchor.empty()    ? "--anchor"
                            : options->eachOther && playerOption != nullptr ? "--player"
                                                                              : nullptr;
        if (clash != nullptr) {
            *error = std::string(name) + ": plays A and B against " +
                     (options->eachOther ? "each other" : "the players") + " and compares them, so " + clash +
                     " does not apply";
            return ParseError;
        }
        // Lists add up over repeated options, so the count can be judged only now.
        if (options->compared.size() != 2) {
            *error = std::string(name) + ": name two strategies, A and B (" + std::to_string(options->compared.size()) +
                     " named); a strategy may be compared with itself, as " + name + " meta,meta";
            return ParseError;
        }
        if (!options->sequential && testOption != nullptr) {
            *error = std::string(testOption) + ": sets the sequential test, so it needs --sprt, not --compare";
            return ParseError;
        }
        // The test's bounds at once; its cap, the pairs, once the players
        // that make them are known.
        SprtSettings settings = {options->elo0, options->elo1, options->alpha, options->beta, INT64_MAX};
        // INT64_MAX as the cap leaves the bounds and error rates as the only things to refuse in
        // this first call. A plain comparison runs no test and skips it.
        const char *problem = options->sequential ? sprtSettingsProblem(&settings) : nullptr;
        if (problem != nullptr) {
            *error = std::string("--sprt: ") + problem;
            return ParseError;
        }
        // A and B become the enemies in the order given. With --each-other the players are then B
        // and A, so "all" is not filled in below.
        options->enemies = options->compared;
        if (options->eachOther && !comparedAsPlayers(options->compared, &options->players, error))
            return ParseError;
        if (options->players.empty())
            addContenders("all", PlayerSide, &options->players, error);
        // Depends on the number of players, so it must come after they are filled in. The
        // sequential test takes the larger default whatever the number, as it may stop before
        // reaching it.
        if (options->matches == 0)
            options->matches = options->sequential || options->players.size() == 1 ? DEFAULT_MATCHES
                                                                                    : DEFAULT_CROSS_TABLE_MATCHES;
        // Against players, each match number gives one pair for each player, A's match and B's
        // match: 10000 matches against 2 players make up to 20000 pairs. With --each-other the two
        // matches between A and B are one pair, so 10000 matches make 10000 pairs although players
        // holds two.
        settings.maxPairs = options->matches * (options->eachOther ? 1 : static_cast<int64_t>(options->players.size()));
        // The bounds passed above: what is left to refuse is a cap short of the first look.
        if (options->sequential && sprtSettingsProblem(&settings) != nullptr) {
            *error = "--matches: the sequential test looks first after " +
                     std::to_string(sprtLimits(&settings).firstLook) + " pairs, and " +
                     std::to_string(options->matches) + " matches make only " + std::to_string(settings.maxPairs);
            return ParseError;
        }
        return ParseRun;
    }
    // Reached only without --compare and --sprt, where these options would have no effect.
    if (options->eachOther || testOption != nullptr) {
        *error = std::string(options->eachOther ? "--each-other" : testOption) +
                 ": belongs to a comparison of two strategies, so it needs --compare or --sprt";
        return ParseError;
    }
    if (options->roundRobin) {
        if (sideOption != nullptr) {
            *error = std::string("--round-robin: plays its strategies against each other on both sides, so ") +
                     sideOption + " does not apply";
            return ParseError;
        }
        // The strategies are counted after the loop, so the two may come from one list or from
        // repeated --round-robin options.
        if (options->players.size() < 2) {
            *error = "--round-robin: name two strategies or more, to play each other";
            return ParseError;
        }
        // The same list on both sides gives every strategy a match against every one, itself
        // included. As the enemies are now filled, the default enemy types below are not added.
        options->enemies = options->players;
    }
    if (options->enemies.empty()) {
        // The enemy types are added by number, as "-e 1" would add them.
        for (int type = 1; type <= 5; ++type)
            addContenders(std::to_string(type).c_str(), EnemySide, &options->enemies, error);
    }
    if (options->players.empty())
        addContenders("random", PlayerSide, &options->players, error);
    // Follows the default player above, which makes the list one long when none was named. Only
    // players count: five enemies against one player still get DEFAULT_MATCHES for each pairing,
    // while two players bring it down to DEFAULT_CROSS_TABLE_MATCHES.
    if (options->matches == 0)
        options->matches = options->players.size() > 1 ? DEFAULT_CROSS_TABLE_MATCHES : DEFAULT_MATCHES;
    return ParseRun;
}
