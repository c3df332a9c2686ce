#ifndef JANKEN_PLAY_PERSON_H
#define JANKEN_PLAY_PERSON_H

#include <stdint.h>
#include <stdio.h>

#include <memory>

#include "figures/interval.h"
#include "match/match_record.h"
#include "play/habits.h"
#include "player/external.h"
#include "player/history.h"
#include "player/strategy.h"
#include "play/screen.h"
#include "play/session_record.h"

// The person at the keyboard as the player side of a match: asked for a
// key at each attempt, shown both hands and the outcome, and each hand
// written to the record as it is played.
class Person {
public:
    enum End { EndPlayed, EndQuit, EndInputEnded };

    // `record` may be null; `enemy` is what --explain explains.
    Person(Screen *screen, SessionRecord *record, const Strategy *enemy, bool explain, bool atTerminal);

    const ExternalSide *side() const { return &side_; }
    End end() const { return end_; }
    const Habits &habits() const { return habits_; }
    int64_t enemyWins() const { return enemyWins_; }
    int64_t personWins() const { return personWins_; }
    int64_t undecidedGames() const { return undecided_; }
    int32_t roundsPlayed() const { return roundsPlayed_; }
    // Of a fixed-throw match: the throws played, and the enemy's draws.
    int32_t throwsPlayed() const { return static_cast<int32_t>(habits_.attempts); }
    // Each round with a decided game as one unit, the one cut short too.
    MatchSums roundSums() const;

private:
    bool startMatch(const MatchForm *form);
    bool startRound(int32_t round);
    Hand chooseHand();
    bool showAttempt(Hand own, Hand other);
    void prompt();

    Screen *screen_;
    SessionRecord *record_;
    const Strategy *enemy_;
    bool explain_;
    bool atTerminal_;
    ExternalSide side_;
    End end_ = EndPlayed;
    // The match as the enemy sees it, kept alongside the engine's: the
    // round's counts and the history, for --explain.
    MatchRecord round_ = {};
    MatchHistory history_ = {};
    // For an enemy that learns as it plays, a copy of what it learns, fed
    // the same match, so that --explain can say what it chose and why.
    std::unique_ptr<StrategyState> learnt_;
    Habits habits_;
    int32_t roundNumber_ = 0;
    int32_t gamesEnded_ = 0;  // of the round
    int32_t drawsInARow_ = 0;
    int32_t drawCap_ = MAX_ATTEMPTS_PER_GAME;
    // A match of fixed throws, one round of them, rather than of games.
    int32_t formKind_ = FormDecisive;
    int64_t enemyWins_ = 0;
    int64_t personWins_ = 0;
    int64_t undecided_ = 0;
    int32_t roundsPlayed_ = 0;
    int32_t attemptsOfRound_ = 0;
    MatchSums fullRoundSums_ = {};
};

// The hand a key stands for (r s p, g c p, 1 2 3, in either case), or
// NoHand.
Hand handOfKey(int key);

#endif
