#include "play/options.h"

#include <getopt.h>

#include "command_line/count.h"
#include "match/match_record.h"

const char PLAY_USAGE[] =
    "Usage: janken-play [OPTION]...\n"
    "Play janken yourself against an enemy, a key a hand, and see how it did\n"
    "against you and what your habits were.\n"
    "\n"
    "  -e, --enemy=NAME   the enemy: an enemy type 1 to 5 or its name, one of\n"
    "                     the field's strategies, recorded:FILE or command:CMD,\n"
    "                     a strategy program (default: a menu asks)\n"
    "  -s, --seed=S       the clock second the match is played at (default: the\n"
    "                     current second); with the same seed and enemy, the\n"
    "                     enemy's choices depend only on your hands\n"
    "      --rounds=N     rounds, 1 to 100 (default: 10)\n"
    "      --games=N      games a round, 1 to 100 (default: 30)\n"
    "      --record=FILE  write your hands to FILE as you play them, for\n"
    "                     janken-stats --player recorded:FILE\n"
    "      --explain      after each attempt, why the enemy played its hand\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "Keys: r, g or 1 for rock (グー); s, c or 2 for scissors (チョキ); p or 3 for\n"
    "paper (パー); q or Esc ends the session with its summary. When standard\n"
    "input is not a terminal, the keys are read from it as characters.\n"
    "\n"
    "Exit status: 0 when the session ended, 1 when the record could not be\n"
    "written, 2 for a bad command line, 3 when the enemy's strategy program\n"
    "failed (the session ends there, with its summary).\n";

enum LongOnly { OptionRounds = 256, OptionGames, OptionRecord, OptionExplain };

static const struct option LONG_OPTIONS[] = {
    {"enemy", required_argument, nullptr, 'e'},
    {"seed", required_argument, nullptr, 's'},
    {"rounds", required_argument, nullptr, OptionRounds},
    {"games", required_argument, nullptr, OptionGames},
    {"record", required_argument, nullptr, OptionRecord},
    {"explain", no_argument, nullptr, OptionExplain},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

PlayParse parsePlayOptions(int argc, char **argv, PlayOptions *options, std::string *error)
{
    *options = PlayOptions{};
    options->rounds = ROUND_COUNT;
    options->games = GAMES_PER_ROUND;
    opterr = 0;
    optind = 0;
    for (;;) {
        const int option = getopt_long(argc, argv, ":e:s:hV", LONG_OPTIONS, nullptr);
        if (option == -1)
            break;
        uint64_t value = 0;
        std::string listError;
        switch (option) {
        case 'e':
            options->enemy.clear();
            if (!addContenders(optarg, EnemySide, &options->enemy, &listError)) {
                *error = "--enemy: " + listError;
                return PlayError;
            }
            if (options->enemy.size() != 1) {
                *error = "--enemy: '" + std::string(optarg) + "' names more than one enemy; one is played";
                return PlayError;
            }
            break;
        case 's':
            if (!parseCount(optarg, 0, UINT32_MAX, &value)) {
                *error = "--seed: '" + std::string(optarg) + "' is not a clock second from 0 to 4294967295";
                return PlayError;
            }
            options->seedGiven = true;
            options->seed = static_cast<uint32_t>(value);
            break;
        case OptionRounds:
        case OptionGames:
            if (!parseCount(optarg, 1, 100, &value)) {
                *error = std::string(option == OptionRounds ? "--rounds: '" : "--games: '") + optarg +
                         "' is not a count from 1 to 100";
                return PlayError;
            }
            (option == OptionRounds ? options->rounds : options->games) = static_cast<int32_t>(value);
            break;
        case OptionRecord:
            if (*optarg == '\0') {
                *error = "--record: a file name is needed";
                return PlayError;
            }
            options->recordPath = optarg;
            break;
        case OptionExplain:
            options->explain = true;
            break;
        case 'h':
            return PlayHelp;
        case 'V':
            return PlayVersion;
        case ':':
            *error = std::string(argv[optind - 1]) + ": a value is needed";
            return PlayError;
        default:
            *error = std::string(argv[optind - 1]) + ": unknown option";
            return PlayError;
        }
    }
    if (optind < argc) {
        *error = "'" + std::string(argv[optind]) + "': no arguments are taken, only options";
        return PlayError;
    }
    return PlayRun;
}
