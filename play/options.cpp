/*
 * Turns the command line into the settings of one session against one enemy, or into the message,
 * help or version that ends the program instead. The parser walks the options with getopt_long,
 * hands each value to a check of its own and stops at the first that fails. The counts of a
 * decisive match are gathered apart from the form and joined to it after the last option, so their
 * order on the command line does not matter. The settings are complete only when the result is
 * PlayRun; the other results can leave them partly filled.
 */
#include "play/options.h"

#include <getopt.h>

#include "command_line/count.h"
#include "command_line/form.h"
#include "command_line/run_key.h"
#include "match/match_record.h"
#include "match/match_seconds.h"

// The ranges, defaults and option names are plain text here, repeated from LONG_OPTIONS and the
// checks in parsePlayOptions. A change to an option has to be made in both places.
const char PLAY_USAGE[] =
    "Usage: janken-play [OPTION]...\n"
    "Play janken yourself against an enemy, a key a hand, and see how it did\n"
    "against you and what your habits were.\n"
    "\n"
    "  -e, --enemy=NAME   the one enemy played: an enemy type 1 to 5 or its\n"
    "                     name, one of the field's strategies, recorded:FILE or\n"
    "                     command:CMD, a strategy program (default: a menu asks)\n"
    "  -r, --replay=SECOND\n"
    "                     play the match at this clock second, the one that\n"
    "                     janken-stats --replay SECOND shows (default: the\n"
    "                     current second); with the same second and enemy, the\n"
    "                     enemy's choices depend only on your hands\n"
    "  -s, --seed=S       play the match that janken-stats --seed S plays as its\n"
    "                     match 0\n"
    "      --form=FORM    decisive, rounds of games in which a draw is played\n"
    "                     again (the default); throws:N, N throws (1 to\n"
    "                     100000, default 1000), a draw one of them; kaggle,\n"
    "                     1000 throws, a match won by 20 or more a win\n"
    "      --rounds=N     rounds of a decisive match, 1 to 100 (default: 10)\n"
    "      --games=N      games a round, 1 to 100 (default: 30)\n"
    "      --draw-cap=N   a game still drawn after N attempts, 1 to 1000, ends\n"
    "                     undecided (default: 1000)\n"
    "      --record=FILE  write your hands to FILE as you play them, for\n"
    "                     janken-stats --player recorded:FILE; its header holds\n"
    "                     the command that replays them, with FILE's absolute\n"
    "                     path, and its last line where the session ended\n"
    "      --explain      after each attempt, why the enemy played its hand\n"
    "      --sandbox      run an enemy that is a strategy program in a sandbox, as\n"
    "                     janken-stats --sandbox does, with its default limits\n"
    "      --key=HEX      the key, 32 hexadecimal digits, that the match of an\n"
    "                     enemy program draws from beside its second (default:\n"
    "                     random, which the commands to play it again name)\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "Keys: r, g or 1 for rock (グー); s, c or 2 for scissors (チョキ); p or 3 for\n"
    "paper (パー); q or Esc ends the session with its summary. The menu picks\n"
    "an enemy by other keys: 1 to 5 or a letter that is no hand's. When\n"
    "standard input is not a terminal, the keys are read from it as\n"
    "characters. The text is wrapped to the terminal's width (80 columns when\n"
    "not a terminal); a command to paste is broken only between its words.\n"
    "\n"
    "Exit status: 0 when the session ended, 1 when the record could not be\n"
    "written (or the screen), 2 for a bad command line or a sandbox that\n"
    "cannot be made here, 3 when the enemy's strategy program failed (the\n"
    "session ends there, with its summary).\n"
    "Ctrl+C, SIGTERM or a hang-up end the session at once, with no summary:\n"
    "the record keeps every hand played and says where the session ended, and\n"
    "the program ends killed by the signal (a POSIX shell reports 130 after\n"
    "Ctrl+C). Ctrl+Z gives the terminal back until fg.\n";

// Names the enemy types and the field's strategies, without `all`: one
// enemy is played.
static std::string enemyNames()
{
    // The names come from allContenders, so a strategy added to the field appears in the messages
    // with no change here. The two prefixed forms take free text after the colon and are added by
    // hand.
    std::string names = "1 to 5";
    for (const Contender &contender : allContenders(EnemySide))
        names += ", " + contender.name;
    return names + ", recorded:FILE, command:CMD";
}

// Fills `enemy` with the one contender that `name` gives, or returns false with a whole message,
// option name included, in `error`. The caller prints nothing of its own, so each failing path has
// to set `error`.
static bool parseEnemy(const char *name, std::vector<Contender> *enemy, std::string *error)
{
    const std::string given = name;
    // rfind from position 0 can match only at the start, so this is a test for a prefix. What
    // follows the prefix is a file name or a command and may hold commas of its own, so the check
    // for several names skips it: "command:bot a,b" is one enemy, while "1,2" is refused.
    const bool whole = given.rfind("recorded:", 0) == 0 || given.rfind("command:", 0) == 0;
    if (!whole && (given == "all" || given.find(',') != std::string::npos)) {
        *error = "--enemy: '" + given + "' names more than one enemy; one is played, named as one of: " +
                 enemyNames();
        return false;
    }
    std::string listError;
    if (addContenders(name, EnemySide, enemy, &listError))
        return true;
    // A file or a program that failed says why; a name that is none says
    // which names there are.
    *error = whole ? "--enemy: " + listError : "--enemy: '" + given + "' is not an enemy; known: " + enemyNames();
    return false;
}

// What getopt_long returns for the options without a letter. They start at 256, above every
// character code, so that none can be mistaken for a short option's letter or for ':' and '?'.
enum LongOnly {
    OptionRounds = 256,
    OptionGames,
    OptionRecord,
    OptionExplain,
    OptionForm,
    OptionDrawCap,
    OptionSandbox,
    OptionKey,
};

// An option with a short twin returns the twin's letter, so both spellings reach the same case of
// the switch. The null third field makes getopt_long return the fourth instead of storing it, and
// the row of zeros marks the end of the table.
static const struct option LONG_OPTIONS[] = {
    {"enemy", required_argument, nullptr, 'e'},
    {"seed", required_argument, nullptr, 's'},
    {"replay", required_argument, nullptr, 'r'},
    {"rounds", required_argument, nullptr, OptionRounds},
    {"games", required_argument, nullptr, OptionGames},
    {"form", required_argument, nullptr, OptionForm},
    {"draw-cap", required_argument, nullptr, OptionDrawCap},
    {"record", required_argument, nullptr, OptionRecord},
    {"explain", no_argument, nullptr, OptionExplain},
    {"sandbox", no_argument, nullptr, OptionSandbox},
    {"key", required_argument, nullptr, OptionKey},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Help and version return as soon as they are reached, so only the options before them are
// checked: "--rounds=0 --help" is an error, "--help --rounds=0" shows the help. When an option is
// given twice, its last value holds.
PlayParse parsePlayOptions(int argc, char **argv, PlayOptions *options, std::string *error)
{
    *options = PlayOptions{};
    options->form = decisiveForm(ROUND_COUNT, GAMES_PER_ROUND, MAX_ATTEMPTS_PER_GAME);
    // --rounds, --games and --draw-cap write to this copy, because a --form further on overwrites
    // options->form. "--games=5 --form=decisive" and the same two the other way round both end
    // with 5 games a round.
    MatchForm decisive = options->form;
    const char *decisiveOption = nullptr;  // the first that a fixed-throw form refuses
    // Keeps getopt_long from printing messages itself; they go back to the caller through `error`.
    opterr = 0;
    // Zero rather than 1 makes glibc's getopt drop what it remembers of an earlier scan, so the
    // function can be called more than once in a process.
    optind = 0;
    int given = 0;  // 's' or 'r' once one has named the match
    for (;;) {
        // The leading colon makes a missing value come back as ':' and not as '?', which gives the
        // two mistakes messages of their own.
        const int option = getopt_long(argc, argv, ":e:s:r:hV", LONG_OPTIONS, nullptr);
        if (option == -1)
            break;
        uint64_t value = 0;
        std::string listError;
        switch (option) {
        case 'e':
            // A second --enemy replaces the first, so the list does not grow to two enemies.
            options->enemy.clear();
            if (!parseEnemy(optarg, &options->enemy, error))
                return PlayError;
            break;
        case 's':
        case 'r':
            // The upper limit is that of the 32-bit second, so the casts below lose nothing.
            if (!parseCount(optarg, 0, UINT32_MAX, &value)) {
                *error = option == 's' ? "--seed: '" + std::string(optarg) + "' is not a seed from 0 to 4294967295"
                                       : "--replay: '" + std::string(optarg) +
                                             "' is not a clock second from 0 to 4294967295";
                return PlayError;
            }
            // `given` is 0 or the letter of the option that came first. Repeating that option
            // passes; the other one is refused in either order: "-s 5 -r 7" stops at -r and says
            // that --seed already names the match.
            if (given != 0 && given != option) {
                *error = std::string(option == 's' ? "--seed" : "--replay") + ": " +
                         (option == 's' ? "--replay" : "--seed") + " already names the match; give one of them";
                return PlayError;
            }
            given = option;
            // Zero is a valid second, so a flag has to tell a given 0 from none given.
            options->secondGiven = true;
            options->second =
                option == 's' ? matchSecond(static_cast<uint32_t>(value), 0) : static_cast<uint32_t>(value);
            break;
        case OptionRounds:
        case OptionGames:
            if (!parseCount(optarg, 1, 100, &value)) {
                *error = std::string(option == OptionRounds ? "--rounds: '" : "--games: '") + optarg +
                         "' is not a count from 1 to 100";
                return PlayError;
            }
            (option == OptionRounds ? decisive.rounds : decisive.gamesPerRound) = static_cast<int32_t>(value);
            // Only the first of these options is kept for the message after the loop: "--games=5
            // --rounds=3 --form=kaggle" names --games.
            decisiveOption = decisiveOption != nullptr     ? decisiveOption
                             : option == OptionRounds ? "--rounds"
                                                      : "--games";
            break;
        case OptionDrawCap:
            // The message spells the upper limit as a number, as the usage text does, so both must
            // follow a change of MAX_ATTEMPTS_PER_GAME.
            if (!parseCount(optarg, 1, MAX_ATTEMPTS_PER_GAME, &value)) {
                *error = "--draw-cap: '" + std::string(optarg) + "' is not a count of attempts from 1 to 1000";
                return PlayError;
            }
            decisive.drawCap = static_cast<int32_t>(value);
            decisiveOption = decisiveOption != nullptr ? decisiveOption : "--draw-cap";
            break;
        case OptionForm:
            if (!parseMatchForm(optarg, &options->form)) {
                *error = "--form: '" + std::string(optarg) + "' is not decisive, throws, throws:N (1 to 100000) or kaggle";
                return PlayError;
            }
            break;
        case OptionRecord:
            // recordPath is also empty when no record is asked for, so an empty name could not be
            // told from a missing option later.
            if (*optarg == '\0') {
                *error = "--record: a file name is needed";
                return PlayError;
            }
            options->recordPath = optarg;
            break;
        case OptionExplain:
            options->explain = true;
            break;
        case OptionSandbox:
            options->sandbox = true;
            break;
        case OptionKey:
            if (!parseRunKey(optarg, &options->key)) {
                *error = "--key: '" + std::string(optarg) + "' is not a key of 32 hexadecimal digits";
                return PlayError;
            }
            // The flag says that a key was given, so no value of the key itself has to stand for
            // none.
            options->keyGiven = true;
            break;
        case 'h':
            return PlayHelp;
        case 'V':
            return PlayVersion;
        // When a value is missing, optind has already moved past the option, so argv[optind - 1]
        // is the option as it was typed: a closing "-e" gives "-e: a value is needed".
        case ':':
            *error = std::string(argv[optind - 1]) + ": a value is needed";
            return PlayError;
        default:
            *error = std::string(argv[optind - 1]) + ": unknown option";
            return PlayError;
        }
    }
    // The loop ends with optind at the first word that is no option, or at argc. "--explain fast"
    // is refused here because of "fast".
    if (optind < argc) {
        *error = "'" + std::string(argv[optind]) + "': no arguments are taken, only options";
        return PlayError;
    }
    // Only now is the last --form known. A decisive form takes the gathered counts, with the
    // defaults where none was given. A fixed-throw form refuses them even when they equal the
    // defaults, so "--form=kaggle --games=30" is an error.
    if (options->form.kind == FormDecisive) {
        options->form = decisive;
    } else if (decisiveOption != nullptr) {
        *error = std::string(decisiveOption) + ": counts the decisive form's games, so --form " +
                 matchFormName(&options->form) + " does not take it";
        return PlayError;
    }
    return PlayRun;
}
