#ifndef JANKEN_PLAY_SESSION_RECORD_H
#define JANKEN_PLAY_SESSION_RECORD_H

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "field/contender.h"
#include "hand/hand.h"
#include "match/match_form.h"

// The commands a person pastes to play a session's match again or replay
// its hands, each word quoted for the shell.
struct SessionCommands {
    uint32_t second;
    std::string enemyWord;  // --enemy's value, quoted
    MatchForm form;
    std::string key;  // --key's value for an enemy program, "" for any other

    // janken-play at the same second and enemy.
    std::string playAgain() const;
    // janken-stats replaying `rounds` rounds of the hands in `recordWord`,
    // a quoted recorded:FILE; a fixed-throw match is all its throws.
    std::string replay(int32_t rounds, const std::string &recordWord) const;
    // janken-stats judging every enemy against the hands in `recordWord`,
    // in matches of the session's form.
    std::string judgeHands(const std::string &recordWord) const;
    // "2 rounds of 3 games", "30 throws".
    std::string matchWords() const;
    // The options of the session's form that differ from janken's own.
    std::string formOptions() const;
};

// The enemy as --enemy names it for a command pasted anywhere: a recorded
// file by its absolute path; a program's command as it was given, since it
// runs from where it is pasted.
std::string enemyWord(const Contender &enemy);

// recorded:PATH as one shell word.
std::string recordWord(const std::string &path);

// The record of a session: a header with the commands that play and
// replay it, each hand written and flushed as it is played (a kill loses
// none), and a last line that says where the session ended. If the
// session is interrupted by a signal, the handler writes that line.
class SessionRecord {
public:
    enum Ending { EndedPlayed, EndedQuit, EndedInput, EndedEnemyFailed };

    // Null when the file cannot be written; errno says why.
    static SessionRecord *open(const std::string &path, const SessionCommands &commands, const std::string &enemy);
    ~SessionRecord();

    void addHand(Hand hand);
    // Where the session stands after an attempt: what the last line says if
    // it is interrupted now.
    void standing(int32_t fullRounds, int32_t attemptsOfRound);
    // Writes the last line and closes the file; false if anything failed.
    bool finish(Ending ending);
    bool failed() const { return failed_; }
    // Why the first write that failed did, as errno said then.
    int error() const { return error_; }

private:
    SessionRecord(FILE *file, const SessionCommands &commands, const std::string &word)
        : file_(file), commands_(commands), recordWord_(word) {}
    std::string endLine(const char *how) const;
    // Keeps the first failure's errno, before anything else can change it.
    void noteFailure(bool failed);

    FILE *file_;
    SessionCommands commands_;
    std::string recordWord_;  // with the absolute path
    bool failed_ = false;
    int error_ = 0;
    int32_t fullRounds_ = 0;
    int32_t attemptsOfRound_ = 0;
};

#endif
