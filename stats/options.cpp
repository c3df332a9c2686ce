#include "stats/options.h"

#include <getopt.h>
#include <stdio.h>
#include <string.h>

const char USAGE[] =
    "Usage: janken-stats [OPTION]...\n"
    "Play many janken matches against the simulated random player and judge\n"
    "each enemy type, or replay the report lines of one run of janken.\n"
    "\n"
    "  -t, --type=N       enemy type 1 to 5; may be repeated (default: all five)\n"
    "  -m, --matches=N    matches per enemy type, 1 to 100000000 (default: 10000)\n"
    "  -s, --seed=S       clock second of the first match; match i is played at\n"
    "                     second S + i (default: the current second)\n"
    "  -r, --replay=S     print the ten per-round enemy wins that janken prints\n"
    "                     when started at clock second S\n"
    "  -f, --format=F     table, csv or json (default: table on a terminal,\n"
    "                     csv otherwise)\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when the output could not be written,\n"
    "2 for a bad command line.\n";

// A whole argument of decimal digits, no sign, within [minimum, maximum].
static bool parseCount(const char *text, uint64_t minimum, uint64_t maximum, uint64_t *value)
{
    if (*text == '\0')
        return false;
    uint64_t number = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(*c - '0');
        if (number > maximum)
            return false;
    }
    if (number < minimum)
        return false;
    *value = number;
    return true;
}

static bool parseFormat(const char *text, OutputFormat *format)
{
    if (strcmp(text, "table") == 0)
        *format = FormatTable;
    else if (strcmp(text, "csv") == 0)
        *format = FormatCsv;
    else if (strcmp(text, "json") == 0)
        *format = FormatJson;
    else
        return false;
    return true;
}

static void addType(StatsOptions *options, int32_t type)
{
    for (int i = 0; i < options->typeCount; ++i) {
        if (options->types[i] == type)
            return;
    }
    options->types[options->typeCount++] = type;
}

static const struct option LONG_OPTIONS[] = {
    {"type", required_argument, nullptr, 't'},
    {"matches", required_argument, nullptr, 'm'},
    {"seed", required_argument, nullptr, 's'},
    {"replay", required_argument, nullptr, 'r'},
    {"format", required_argument, nullptr, 'f'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

static const char *longName(int shortName)
{
    for (const struct option *o = LONG_OPTIONS; o->name != nullptr; ++o) {
        if (o->val == shortName)
            return o->name;
    }
    return nullptr;
}

// getopt_long reports a bad option through optopt: the short name of a
// known option misused, the unknown short option, or 0 for an unknown long
// option, which then is the argument just passed.
static void describeBadOption(int result, char **argv, char *error, size_t errorSize)
{
    const char *known = optopt != 0 ? longName(optopt) : nullptr;
    if (result == ':' && known != nullptr)
        snprintf(error, errorSize, "--%s: a value is needed", known);
    else if (known != nullptr)
        snprintf(error, errorSize, "--%s: takes no value", known);
    else if (optopt != 0)
        snprintf(error, errorSize, "-%c: unknown option", optopt);
    else
        snprintf(error, errorSize, "%s: unknown option", argv[optind - 1]);
}

ParseResult parseOptions(int argc, char **argv, StatsOptions *options, char *error, size_t errorSize)
{

    *options = StatsOptions{};
    options->matches = DEFAULT_MATCHES;
    bool matchesGiven = false;

    // The messages are our own, one line each. An optind of 0 restarts
    // getopt from scratch, for a second parse in the same process.
    opterr = 0;
    optind = 0;
    for (;;) {
        const int option = getopt_long(argc, argv, ":t:m:s:r:f:hV", LONG_OPTIONS, nullptr);
        if (option == -1)
            break;
        uint64_t value = 0;
        switch (option) {
        case 't':
            if (!parseCount(optarg, 1, ENEMY_TYPE_COUNT, &value)) {
                snprintf(error, errorSize, "--type: '%s' is not an enemy type from 1 to 5", optarg);
                return ParseError;
            }
            addType(options, static_cast<int32_t>(value));
            break;
        case 'm':
            if (!parseCount(optarg, 1, MAX_MATCHES, &value)) {
                snprintf(error, errorSize, "--matches: '%s' is not a count from 1 to 100000000",
                         optarg);
                return ParseError;
            }
            options->matches = static_cast<int64_t>(value);
            matchesGiven = true;
            break;
        case 's':
        case 'r':
            if (!parseCount(optarg, 0, UINT32_MAX, &value)) {
                snprintf(error, errorSize, "--%s: '%s' is not a clock second from 0 to 4294967295",
                         option == 's' ? "seed" : "replay", optarg);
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
            if (!parseFormat(optarg, &options->format)) {
                snprintf(error, errorSize, "--format: '%s' is not one of table, csv, json", optarg);
                return ParseError;
            }
            options->formatGiven = true;
            break;
        case 'h':
            return ParseHelp;
        case 'V':
            return ParseVersion;
        default:
            describeBadOption(option, argv, error, errorSize);
            return ParseError;
        }
    }
    if (optind < argc) {
        snprintf(error, errorSize, "'%s': no arguments are taken, only options", argv[optind]);
        return ParseError;
    }
    if (options->replay && (matchesGiven || options->seedGiven)) {
        snprintf(error, errorSize, "--replay: replays one second, so --%s does not apply",
                 matchesGiven ? "matches" : "seed");
        return ParseError;
    }
    if (options->typeCount == 0) {
        for (int32_t type = 1; type <= ENEMY_TYPE_COUNT; ++type)
            addType(options, type);
    }
    return ParseRun;
}
