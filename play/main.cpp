// janken-play: a person plays an enemy of the field at the keyboard, and
// sees the enemy's record against them and their own habits.

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "command_line/form.h"
#include "command_line/run_key.h"
#include "console/console.h"
#include "console/interrupt.h"
#include "console/key_reader.h"
#include "console/random_key.h"
#include "console/sandbox.h"
#include "console/standard_streams.h"
#include "console/stream_info.h"
#include "console/utf8_output.h"
#include "field/seat.h"
#include "match/field_match.h"
#include "match/match_secret.h"
#include "play/options.h"
#include "play/person.h"
#include "play/screen.h"
#include "play/session_record.h"
#include "play/summary.h"

// The menu's keys: the enemy types by number, the field by letters that
// are no hand keys (r g s c p) and not q.
static const char MENU_LETTERS[] = "abdefhijklmnot";

// Relies on the enemy types lying next to each other in the enumeration. chooseEnemy gives these
// kinds their number as a key and the rest of the field a letter.
static bool isEnemyTypeKind(int32_t kind)
{
    return kind >= EnemyRandom && kind <= EnemyLeastTwo;
}

static const char MENU_TITLE[] = "Choose your enemy (this key only picks it; the hands come after):\n";

// The menu's entries in as many columns as it takes to keep the title on a
// terminal of `rows` (0: not known, one column), down each column first.
static std::vector<std::string> menuLines(const std::vector<std::string> &entries, int columns, int rows)
{
    // The title may wrap on a narrow terminal, so its height is counted from the wrapped text.
    int titleLines = 0;
    for (const char c : wrappedText(MENU_TITLE, columns))
        titleLines += c == '\n';
    size_t widest = 0;
    for (const std::string &entry : entries)
        widest = std::max(widest, static_cast<size_t>(textColumns(entry)));
    const size_t gap = 2;
    // The last column needs no gap after it, hence the gap added to the width: 80 columns with a
    // widest entry of 24 give 82 / 26 = 3. At least one column is kept, even when the terminal is
    // narrower than an entry.
    const size_t fitting = std::max<size_t>(1, (static_cast<size_t>(columns) + gap) / (widest + gap));
    // Adds columns only while the menu is too tall. With 19 entries, a one-line title and 15 rows,
    // one column needs 21 lines and two need 1 + 10 + 1 = 12, so it stops at two. If even the
    // widest layout is too tall, the menu is printed that way and scrolls.
    size_t across = 1;
    // The title, the entries and the prompt's line.
    while (rows > 0 && across < fitting &&
           titleLines + static_cast<int>((entries.size() + across - 1) / across) + 1 > rows)
        ++across;
    // Rounded up, so a last, shorter column still has its place. With no entries this is 0, and
    // the loop that divides by it does not run.
    const size_t down = (entries.size() + across - 1) / across;
    std::vector<std::string> lines(down);
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string &line = lines[i % down];
        // Padded out to where its column starts.
        const size_t start = i / down * (widest + gap);
        // Measured by textColumns, as widest was, because a name's bytes need not match the
        // columns it takes on screen.
        const size_t used = static_cast<size_t>(textColumns(line));
        if (used < start)
            line += std::string(start - used, ' ');
        line += entries[i];
    }
    return lines;
}

static void drawMenu(Screen *screen, const std::vector<std::string> &entries)
{
    screen->write(MENU_TITLE);
    // Output that is not a terminal has no height to fit, and 0 makes menuLines keep to one
    // column.
    const int rows = screen->file() != nullptr && streamIsTerminal(screen->file()) ? terminalRows(screen->file()) : 0;
    for (const std::string &line : menuLines(entries, screen->columns(), rows))
        screen->print("%s\n", line.c_str());
}

// Returns true with one contender added to chosen, or false with nothing added when the person
// leaves or the input ends.
static bool chooseEnemy(Screen *screen, std::vector<Contender> *chosen)
{
    const std::vector<Contender> all = allContenders(EnemySide);
    std::vector<std::string> entries;
    size_t letters = 0;
    for (const Contender &contender : all) {
        char key[8];
        // Letters are handed out in the order of the field, and only to entries that are no enemy
        // types. MENU_LETTERS must hold at least as many as there are such entries; it has 14.
        if (isEnemyTypeKind(contender.kind))
            snprintf(key, sizeof key, "%d", static_cast<int>(contender.kind));
        else
            snprintf(key, sizeof key, "%c", MENU_LETTERS[letters++]);
        entries.push_back(std::string("  ") + key + "  " + contender.name);
    }
    drawMenu(screen, entries);
    for (;;) {
        static const char KEY_PROMPT[] = "Key (q to leave): ";
        // The length leaves out the closing NUL.
        setKeyPrompt(KEY_PROMPT, sizeof KEY_PROMPT - 1);
        screen->write(KEY_PROMPT);
        screen->flush();
        const int key = nextKey();
        if (key == KEY_RESIZE) {
            // The whole menu again, laid out for the new size.
            screen->endLine();
            // Must come before drawMenu, which lays the columns out by the width the screen holds.
            screen->refreshColumns();
            drawMenu(screen, entries);
            continue;
        }
        // Tested before the entries, and q can never be one of them, as MENU_LETTERS leaves it
        // out.
        if (key == KEY_END || key == 'q' || key == 'Q' || key == KEY_ESCAPE) {
            screen->endLine();
            return false;
        }
        // Skipped without the complaint below, since where input comes by lines a newline follows
        // the key.
        if (key == '\n' || key == '\r' || key == ' ')
            continue;
        // Goes through the same list in the same order as when the entries were built, advancing
        // letters for the same contenders, so each letter finds the entry it was printed beside.
        // An enemy type matches its digit: kind 3 is the key '3'.
        letters = 0;
        for (const Contender &contender : all) {
            const bool picked = isEnemyTypeKind(contender.kind) ? key == '0' + contender.kind
                                                                : key == MENU_LETTERS[letters++];
            if (picked) {
                screen->print("%s\n", contender.name.c_str());
                chosen->push_back(contender);
                return true;
            }
        }
        screen->print("\nThat key picks no enemy: 1 to 5, or a letter of the list.\n");
    }
}

// 0, or 1 when standard output could not be written, which it says.
static int finishStandardOutput()
{
    // ferror is asked as well, because an earlier write may have failed and left the last flush
    // nothing to report.
    if (fflush(stdout) == 0 && ferror(stdout) == 0)
        return 0;
    fprintf(stderr, "janken-play: the output could not be written: %s\n", strerror(errno));
    return 1;
}

// Wrapped now for the terminal it goes to, as a handler cannot.
static void setInterruptWords(const std::string &words)
{
    // The newline in front moves the message off a prompt or a half-written line.
    const std::string text = "\n" + wrappedText("janken-play: " + words, screenColumns(stderr)) + "\n";
    setInterruptText(text.data(), text.size());
}

// Plays one session from the options to the exit status: 0 when all went well, also when the
// person left early; 1 when output or record could not be written or no random key was to be had;
// 2 for bad options or a sandbox that cannot be set up; 3 when the enemy failed. Once startKeys
// has run, stopKeys must come before any return.
static int run(int argc, char **argv)
{
    PlayOptions options;
    std::string error;
    switch (parsePlayOptions(argc, argv, &options, &error)) {
    case PlayHelp:
        fputs(PLAY_USAGE, stdout);
        return finishStandardOutput();
    case PlayVersion:
        printf("janken-play %s\n", JANKEN_VERSION);
        return finishStandardOutput();
    case PlayError:
        fprintf(stderr, "janken-play: %s (see --help)\n", error.c_str());
        return 2;
    case PlayRun:
        break;
    }

    Screen screen(stdout, screenColumns(stdout));
    screen.followTerminalWidth();
    // A strategy program of the enemy's ends with the session, however it
    // ends; an interruption says so on a line of its own.
    watchInterrupts();
    setInterruptWords("interrupted.");
    const bool atTerminal = startKeys();
    if (options.enemy.empty() && !chooseEnemy(&screen, &options.enemy)) {
        stopKeys();
        return 0;
    }
    // There is an entry by now: either the options named an enemy or chooseEnemy added one.
    const Contender &enemy = options.enemy[0];
    ProgramLimits limits;
    limits.sandboxed = options.sandbox && enemy.kind == StrategyExternal;
    std::string unsandboxed;
    // Done before the record is opened, so a sandbox that cannot be had leaves no record begun.
    if (limits.sandboxed && !prepareSandbox(limits.sandbox, &unsandboxed)) {
        stopKeys();
        screen.endLine();
        fprintf(stderr, "janken-play: --sandbox: %s\n", unsandboxed.c_str());
        return 2;
    }
    // An enemy program plays a match that draws from a key, which no
    // program can foretell; any other enemy, janken's generator.
    SipKey key = options.key;
    const bool keyed = enemy.kind == StrategyExternal;
    // A random key is drawn only when an enemy program plays and the options gave no key.
    if (keyed && !options.keyGiven && !randomKey(&key)) {
        stopKeys();
        screen.endLine();
        fputs("janken-play: no random key to be had for the enemy program's match: give one with --key\n", stderr);
        return 1;
    }
    // The second is settled once here. The match, the record and the printed commands all use this
    // value, so that the command shown repeats the match being played; an enemy program's match
    // needs its key for that too.
    const SessionCommands commands = {options.secondGiven ? options.second : clockSeconds(), enemyWord(enemy),
                                      options.form, keyed ? runKeyText(&key) : std::string()};
    std::unique_ptr<SessionRecord> record;
    if (!options.recordPath.empty()) {
        record.reset(SessionRecord::open(options.recordPath, commands, enemy.label()));
        if (record == nullptr) {
            // Kept at once, as the calls before the message may change errno.
            const int why = errno;
            stopKeys();
            screen.endLine();
            fprintf(stderr, "janken-play: --record: cannot write '%s': %s\n", options.recordPath.c_str(),
                    strerror(why));
            return 1;
        }
        // From here an interruption can say what became of the hands, so the plain words set
        // earlier are replaced.
        setInterruptWords("interrupted; your hands are kept in " + options.recordPath +
                          ", whose last line says where the session ended.");
    } else {
        setInterruptWords("interrupted; no record was kept (--record FILE keeps one).");
    }

    screen.print("Enemy %s, clock second %lu, %s.\nThis match again:\n", enemy.label().c_str(),
                 static_cast<unsigned long>(commands.second), commands.matchWords().c_str());
    screen.command(commands.playAgain());
    Seat seat(&enemy, limits);
    const Strategy enemyStrategy = seat.strategy();
    // Holds pointers to the screen, the record and the enemy's strategy, so it is declared after
    // them and is gone before they are. The record is null when none was asked for.
    Person person(&screen, record.get(), &enemyStrategy, options.explain, atTerminal);
    // The person takes the player's seat as a strategy whose hands come from person.side(), so the
    // match runs as it does between two strategies.
    const Strategy player = {StrategyExternal, nullptr, 0, person.side()};
    std::vector<RoundResult> rounds(static_cast<size_t>(options.form.rounds));
    // As janken-stats --replay plays it against the record: the person, like
    // a recorded file, is a side that draws nothing.
    const MatchKeys keys = keyedMatch(&key, commands.second, &enemy, nullptr);
    // The result is 0 for a match played to its end, otherwise the attempt at which it stopped,
    // whichever side was the cause. Without keys the match draws from janken's generator, started
    // by the clock second.
    const int32_t failedAt = playFieldMatch(commands.second, &enemyStrategy, &player, &options.form, rounds.data(),
                                            keyed ? &keys : nullptr);
    // The person's own ending (q, the input's end) is not the program's fault.
    const std::string enemyFailure = failedAt != 0 ? seat.failure() : std::string();
    // Read before finish() ends the program, so that it tells of the match and not of the ending.
    const bool enemyFailedAtStart = !enemyFailure.empty() && seat.failedAtStart();
    const bool enemyFinished = seat.finish();
    stopKeys();

    // Whatever the screen holds goes out before a message on standard error.
    screen.endLine();
    // The enemy's failure is reported ahead of the input's end. A person who left with q gets no
    // message here, as that is an ordinary ending.
    if (!enemyFailure.empty() && enemyFailedAtStart)
        fprintf(stderr, "janken-play: the enemy %s could not start: %s; the session ends here.\n",
                enemy.label().c_str(), enemyFailure.c_str());
    else if (!enemyFailure.empty())
        fprintf(stderr, "janken-play: the enemy %s failed at attempt %ld: %s; the session ends here.\n",
                enemy.label().c_str(), static_cast<long>(failedAt), enemyFailure.c_str());
    else if (person.end() == Person::EndInputEnded)
        fprintf(stderr, atTerminal ? "janken-play: the terminal closed; the session ends here.\n"
                                   : "janken-play: the input ended before the session did; it ends here.\n");
    if (!enemyFinished)
        fprintf(stderr, "janken-play: the enemy %s did not exit after quit, and was killed.\n", enemy.label().c_str());
    // Taken from the person's own counts, as the summary is printed however the session ended.
    const SessionTotals totals = {person.roundsPlayed(),  person.enemyWins(),
                                  person.personWins(),    person.undecidedGames(),
                                  person.roundSums(),     hasFixedThrows(&options.form),
                                  throwsOf(&options.form)};
    printSummary(&screen, &totals, &person.habits());
    screen.print("This match (clock second %lu) again:\n", static_cast<unsigned long>(commands.second));
    screen.command(commands.playAgain());
    bool failed = false;
    if (record != nullptr) {
        // The enemy's failure outranks the person's ending, and what fits none of the three tests
        // counts as played out.
        const SessionRecord::Ending ending = !enemyFailure.empty()                    ? SessionRecord::EndedEnemyFailed
                                             : person.end() == Person::EndQuit        ? SessionRecord::EndedQuit
                                             : person.end() == Person::EndInputEnded ? SessionRecord::EndedInput
                                                                                      : SessionRecord::EndedPlayed;
        // The command for judging the hands is offered only when the record was completely
        // written, since it reads that file.
        failed = !record->finish(ending);
        if (failed) {
            screen.endLine();
            fprintf(stderr, "janken-play: --record: %s could not be written: %s\n", options.recordPath.c_str(),
                    record->error() != 0 ? strerror(record->error()) : "write error");
        } else {
            screen.print("Your hands are in %s. How every enemy would have done against them:\n",
                         options.recordPath.c_str());
            screen.command(commands.judgeHands(recordWord(options.recordPath)));
        }
    }
    // The last flush, after all the printing, so that output lost on the way shows in the exit
    // status.
    if (!screen.flush()) {
        fprintf(stderr, "janken-play: the output could not be written: %s\n", strerror(errno));
        failed = true;
    }
    // Lost output or a lost record takes precedence over the enemy's failure: if both happened,
    // the status is 1 and not 3.
    if (failed)
        return 1;
    return enemyFailure.empty() ? 0 : 3;
}

int main(int argc, char **argv)
{
    // Comes before anything is opened: on POSIX systems a new file takes the lowest free
    // descriptor, so with standard output closed the record could end up in its place.
    holdClosedStandardStreams();
    startUtf8Output();
    // A function of its own, so that the screen, the record and the enemy's seat are destroyed
    // before the UTF-8 output is finished.
    const int status = run(argc, argv);
    finishUtf8Output();
    return status;
}
