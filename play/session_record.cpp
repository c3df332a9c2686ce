/*
 * Builds the shell commands that repeat or replay a session, and keeps its hands in a text file
 * where lines starting with # carry words and the others one hand each. open() writes the header
 * and sets the line a signal would leave, standing() renews that line as the match goes on, and
 * finish() withdraws it and writes the real ending. The first failed write stops further hands and
 * makes finish() return false.
 */
#include "play/session_record.h"

#include <errno.h>
#include <time.h>

#include <filesystem>

#include "console/interrupt.h"
#include "command_line/form.h"
#include "console/shell_word.h"
#include "match/match_record.h"

static std::string absolutePath(const std::string &path)
{
    // The error_code overload reports failure instead of throwing; the path is then used as given.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::u8path(path), error);
    return error ? path : absolute.u8string();
}

static std::string plural(int64_t count, const char *noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string SessionCommands::formOptions() const
{
    std::string options;
    // Each option brings its own leading space, so callers append the result directly.
    if (form.kind == FormDecisive && form.rounds != ROUND_COUNT)
        options += " --rounds " + std::to_string(form.rounds);
    if (form.kind == FormDecisive && form.gamesPerRound != GAMES_PER_ROUND)
        options += " --games " + std::to_string(form.gamesPerRound);
    return options + matchFormOptions(&form);
}

std::string SessionCommands::playAgain() const
{
    return "janken-play --replay " + std::to_string(second) + " --enemy " + enemyWord + formOptions() +
           (key.empty() ? "" : " --key " + key);
}

std::string SessionCommands::judgeHands(const std::string &record) const
{
    // Built-in enemies against recorded hands: janken's own draws, no key.
    return "janken-stats --enemy all --player " + record + formOptions();
}

std::string SessionCommands::replay(int32_t replayed, const std::string &record) const
{
    const std::string head = "janken-stats --replay " + std::to_string(second) + " --enemy " + enemyWord;
    const std::string keyWords = key.empty() ? "" : " --key " + key;
    if (hasFixedThrows(&form))
        return head + matchFormOptions(&form) + " --player " + record + keyWords;
    // Unlike formOptions(), this spells out rounds and games even at their defaults, as `replayed`
    // may be fewer than the form's rounds: a match of 5 left after 2 full ones needs --rounds 2.
    return head + " --rounds " + std::to_string(replayed) + " --games " + std::to_string(form.gamesPerRound) +
           matchFormOptions(&form) + " --player " + record + keyWords;
}

std::string SessionCommands::matchWords() const
{
    if (hasFixedThrows(&form))
        return plural(throwsOf(&form), "throw") + (form.kind == FormKaggle ? " in Kaggle's form" : "");
    return plural(form.rounds, "round") + " of " + plural(form.gamesPerRound, "game");
}

std::string enemyWord(const Contender &enemy)
{
    static const std::string RECORDED = "recorded:";
    // A name shorter than the prefix simply compares unequal. The prefix and path are quoted
    // together, as one word.
    if (enemy.name.compare(0, RECORDED.size(), RECORDED) == 0)
        return shellWord(RECORDED + absolutePath(enemy.name.substr(RECORDED.size())));
    return shellWord(enemy.name);
}

std::string recordWord(const std::string &path)
{
    return shellWord("recorded:" + path);
}

SessionRecord *SessionRecord::open(const std::string &path, const SessionCommands &commands, const std::string &enemy)
{
    // Mode "w" empties a file already there. On failure nothing runs before the return, so errno
    // is still fopen's.
    FILE *file = fopen(path.c_str(), "w");
    if (file == nullptr)
        return nullptr;
    SessionRecord *record = new SessionRecord(file, commands, recordWord(absolutePath(path)));
    char date[32] = "";
    const time_t now = time(nullptr);
    const struct tm *utc = gmtime(&now);
    if (utc != nullptr)
        strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", utc);
    fprintf(file,
            "# janken-play record: enemy %s, clock second %lu, %s, %s\n"
            "# replay (all of it, if played to the end; the last line says where it ended): %s\n"
            "# play the same match again: %s\n",
            enemy.c_str(), static_cast<unsigned long>(commands.second), commands.matchWords().c_str(), date,
            commands.replay(commands.form.rounds, record->recordWord_).c_str(), commands.playAgain().c_str());
    // Flushed before standing() hands over the bare descriptor, since text written there would not
    // wait for stdio's buffer and could land ahead of the header.
    record->noteFailure(fflush(file) != 0);
    record->standing(0, 0);
    return record;
}

SessionRecord::~SessionRecord()
{
    // finish() leaves file_ null, so this closes only a record dropped without it, which gets no
    // last line.
    if (file_ != nullptr) {
        clearInterruptFileText();
        fclose(file_);
    }
}

void SessionRecord::addHand(Hand hand)
{
    if (failed_)
        return;
    fprintf(file_, "%c\n", "rsp"[hand]);
    noteFailure(fflush(file_) != 0);
}

void SessionRecord::noteFailure(bool failed)
{
    // errno is read here, so call this straight after the operation it judges. Later failures
    // leave the first reason in place.
    if (failed && !failed_) {
        failed_ = true;
        error_ = errno;
    }
}

std::string SessionRecord::endLine(const char *how) const
{
    // A fixed-throw match cut short is no match of its form to replay.
    if (hasFixedThrows(&commands_.form))
        return std::string("# ended ") + how + " after " + plural(attemptsOfRound_, "throw") + " of " +
               std::to_string(throwsOf(&commands_.form)) + "; no full match to replay.\n";
    // With 2 full rounds and 4 attempts since, this reads "after 2 full rounds and 4 attempts of
    // round 3".
    std::string line = std::string("# ended ") + how + " after " + plural(fullRounds_, "full round") + " and " +
                       plural(attemptsOfRound_, "attempt") + " of round " + std::to_string(fullRounds_ + 1);
    if (fullRounds_ == 0)
        return line + "; no full round to replay.\n";
    return line + "; the full rounds replay, the attempts after them do not: " +
           commands_.replay(fullRounds_, recordWord_) + "\n";
}

void SessionRecord::standing(int32_t fullRounds, int32_t attemptsOfRound)
{
    fullRounds_ = fullRounds;
    attemptsOfRound_ = attemptsOfRound;
    const std::string line = endLine("by a signal (Ctrl+C, a kill or a hang-up)");
    setInterruptFileText(fileno(file_), line.data(), line.size());
}

bool SessionRecord::finish(Ending ending)
{
    // Withdrawn first, so that a signal cannot add a second ending or write to a closed
    // descriptor.
    clearInterruptFileText();
    if (!failed_) {
        if (ending == EndedPlayed)
            fprintf(file_, "# ended when played to the end: the replay above replays all of it.\n");
        else
            fputs(endLine(ending == EndedQuit ? "on q or Esc" : ending == EndedInput ? "at the input's end"
                                                                                    : "when the enemy failed")
                      .c_str(),
                  file_);
        noteFailure(fflush(file_) != 0);
    }
    // Closing can fail too, and counts.
    noteFailure(fclose(file_) != 0);
    file_ = nullptr;
    return !failed_;
}
