/*
 * Lets a person's keys play one side of a match. The engine is handed an ExternalSide whose
 * callbacks lead back here: the match starts, then each round, and within a round choosing a hand
 * and showing the attempt take turns. Showing an attempt moves the counts that the next prompt,
 * the closing line of the round and the session record draw on. When hands are to be explained and
 * the enemy plans them, a second copy of its learning state is fed from the history kept here.
 */
#include "play/person.h"

#include "console/key_reader.h"
#include "console/stream_info.h"
#include "match/driver.h"
#include "match/field_match.h"
#include "play/explain.h"
#include "play/hand_names.h"
#include "protocol/error_relay.h"

static Person *personOf(void *context)
{
    return static_cast<Person *>(context);
}

Person::Person(Screen *screen, SessionRecord *record, const Strategy *enemy, bool explain, bool atTerminal)
    : screen_(screen), record_(record), enemy_(enemy), explain_(explain), atTerminal_(atTerminal)
{
    startHabits(&habits_);
    // Later steps test only whether learnt_ is null, so the state is kept just when there is
    // something to explain with it. startMatch sets it up before its first use.
    if (explain_ && plansItsHands(enemy_->kind))
        learnt_.reset(new StrategyState);
    // The callbacks find the object through this address, so a Person must stay in place as long
    // as its side() is in use. Those of a moved one would still reach the old object.
    side_.context = this;
    side_.startMatch = [](void *context, uint32_t, const MatchForm *form) {
        return personOf(context)->startMatch(form);
    };
    side_.startRound = [](void *context, int32_t round) { return personOf(context)->startRound(round); };
    side_.chooseHand = [](void *context) { return personOf(context)->chooseHand(); };
    side_.showAttempt = [](void *context, Hand own, Hand other) {
        return personOf(context)->showAttempt(own, other);
    };
}

Hand handOfKey(int key)
{
    switch (key) {
    case 'r': case 'R': case 'g': case 'G': case '1':
        return Rock;
    case 's': case 'S': case 'c': case 'C': case '2':
        return Scissors;
    case 'p': case 'P': case '3':
        return Paper;
    default:
        return NoHand;
    }
}

// In a fixed-throw match gamesPerRound is the number of throws. The session's totals, such as
// personWins_ and fullRoundSums_, are not cleared here and would run on through a second match.
bool Person::startMatch(const MatchForm *form)
{
    const int32_t gamesPerRound = form->gamesPerRound;
    drawCap_ = form->drawCap;
    formKind_ = form->kind;
    round_.gamesPerRound = gamesPerRound;
    round_.enemyType = isEnemyType(enemy_->kind) ? enemy_->kind : 0;
    clearMatchHistory(&history_);
    if (learnt_)
        startStrategyMatch(enemy_, learnt_.get(), gamesPerRound);
    return true;
}

// Clears what belongs to the round. history_ is left as it is, because it covers the whole match
// and the enemy's learning reads it across rounds.
bool Person::startRound(int32_t round)
{
    roundNumber_ = round;
    gamesEnded_ = 0;
    drawsInARow_ = 0;
    attemptsOfRound_ = 0;
    clearTallies(&round_);
    if (learnt_)
        startStrategyRound(enemy_, learnt_.get(), &history_.enemy, &history_.player, history_.attempts);
    if (formKind_ == FormDecisive)
        screen_->print("\nRound %d\n", round);
    else
        screen_->print("\n");
    return true;
}

// Adds the round under way to a copy, so a call changes nothing. A finished round is already in
// fullRoundSums_ while its tallies still stand in round_, and the test of gamesEnded_ keeps it
// from counting twice. Stopping at enemy 4, you 3 adds 4 wins of 7.
MatchSums Person::roundSums() const
{
    MatchSums sums = fullRoundSums_;
    const int64_t decided = round_.enemyWins + round_.playerWins;
    if (gamesEnded_ < round_.gamesPerRound && decided > 0)
        addMatchSums(&sums, round_.enemyWins, decided);
    return sums;
}

void Person::prompt()
{
    // snprintf would cut a longer text off. The longest, with 100000 throws, takes at most 87
    // characters.
    char text[160];
    // The round's score so far, as its closing line gives it.
    if (formKind_ == FormDecisive)
        snprintf(text, sizeof text,
                 "Round %d, game %d of %d, enemy %d you %d: r rock, s scissors, p paper; q stops: ", roundNumber_,
                 gamesEnded_ + 1, round_.gamesPerRound, round_.enemyWins, round_.playerWins);
    else
        snprintf(text, sizeof text, "Throw %d of %d, enemy %d you %d: r rock, s scissors, p paper; q stops: ",
                 gamesEnded_ + 1, round_.gamesPerRound, round_.enemyWins, round_.playerWins);
    // The prompt has to start in the first column, because wrappedText below wraps it from there;
    // otherwise the two could break at different words.
    screen_->endLine();
    // Drawn again as it was if the program is stopped and continued.
    const std::string drawn = wrappedText(text, screen_->columns());
    setKeyPrompt(drawn.data(), drawn.size());
    screen_->write(text);
    screen_->flush();
    // A line from the enemy's program, while the prompt's line is open
    // (until the game's line follows), starts below it, not on it: where
    // both go to the terminal.
    if (atTerminal_ && streamIsTerminal(stderr))
        ErrorRelay::setLineStart("\n");
}

// NoHand is returned only after end_ is set to the reason, so end() can tell a session that was
// stopped from one played out, which keeps EndPlayed.
Hand Person::chooseHand()
{
    prompt();
    for (;;) {
        const int key = nextKey();
        if (key == KEY_RESIZE) {
            // Drawn again below, wrapped to the new width.
            if (screen_->refreshColumns())
                prompt();
            continue;
        }
        if (key == KEY_END) {
            screen_->endLine();
            end_ = EndInputEnded;
            return NoHand;
        }
        if (key == 'q' || key == 'Q' || key == KEY_ESCAPE) {
            screen_->endLine();
            end_ = EndQuit;
            return NoHand;
        }
        // From a file, the line ends and spaces between keys are no keys.
        if (!atTerminal_ && (key == '\n' || key == '\r' || key == ' ' || key == '\t'))
            continue;
        const Hand hand = handOfKey(key);
        if (hand != NoHand) {
            // Written and flushed now, so that a hang-up or a kill loses no
            // hand already played.
            if (record_ != nullptr)
                record_->addHand(hand);
            return hand;
        }
        // Only printable ASCII is shown as typed. A control character or a special key has no such
        // form, so Tab at a terminal gives "That key is not a hand."
        const std::string what = key >= 0x20 && key < 0x7F ? "'" + std::string(1, static_cast<char>(key)) + "'"
                                                            : std::string("That key");
        screen_->print("\n%s is not a hand. Rock: r, g or 1; scissors: s, c or 2; paper: p or 3; q stops.\n",
                       what.c_str());
        prompt();
    }
}

// The order of the steps matters. The explanation comes before this attempt enters round_ and
// history_, since the enemy chose its hand without knowing the outcome; then the counts move, and
// only then can the round be closed.
bool Person::showAttempt(Hand own, Hand other)
{
    const bool decisive = own != other;
    const bool personWon = decisive && beatenHand(own) == other;
    const bool fixed = formKind_ != FormDecisive;
    screen_->print("\nYou: %s   Enemy: %s   %s\n", handNames(own), handNames(other),
                   !decisive ? (fixed ? "A draw." : "A draw: again.")
                   : personWon ? (fixed ? "You win this throw." : "You win this game.")
                               : (fixed ? "The enemy wins this throw." : "The enemy wins this game."));
    if (learnt_) {
        // Its plan for this attempt, from the same history as the enemy's
        // own: it takes no generator value.
        strategyPlan(enemy_, learnt_.get(), &history_.enemy, &history_.player, history_.attempts);
    }
    if (explain_)
        screen_->print("  (why: %s)\n", explainEnemyHand(enemy_, learnt_.get(), &round_, &history_, other).c_str());

    // As the referee counts, so that the next explanation reads what the
    // enemy reads.
    round_.playerHands[own] += 1;
    // Against EnemyBalanced a drawn hand is left out of the enemy's tally, while the person's is
    // counted either way. After rock against rock, playerHands rises by one and enemyHands stays.
    if (decisive || round_.enemyType != EnemyBalanced)
        round_.enemyHands[other] += 1;
    recordAttempt(&history_, own, other);
    attemptsOfRound_ += 1;
    addHabitAttempt(&habits_, own, other);
    if (decisive) {
        if (personWon) {
            round_.playerWins += 1;
            personWins_ += 1;
        } else {
            round_.enemyWins += 1;
            enemyWins_ += 1;
        }
        gamesEnded_ += 1;
        drawsInARow_ = 0;
    } else if (fixed) {
        // A draw uses up a throw here. The closing line gets the draws as what is left over: of
        // 1000 throws, 400 and 380 won leave 220 drawn.
        gamesEnded_ += 1;
    } else if (++drawsInARow_ == drawCap_) {
        // With a cap of 3, the third draw in a row comes here. The game counts as ended and
        // undecided, with a win for neither side.
        screen_->print("%d draws in a row: the game ends undecided.\n", drawCap_);
        undecided_ += 1;
        gamesEnded_ += 1;
        drawsInARow_ = 0;
    }
    // gamesEnded_ rises by at most one an attempt, so it cannot jump past the limit. It keeps this
    // value until startRound, which roundSums relies on.
    if (gamesEnded_ == round_.gamesPerRound) {
        roundsPlayed_ += 1;
        attemptsOfRound_ = 0;
        if (round_.enemyWins + round_.playerWins > 0)
            addMatchSums(&fullRoundSums_, round_.enemyWins, round_.enemyWins + round_.playerWins);
        if (!fixed) {
            screen_->print("Round %d: the enemy won %d game%s, you won %d.\n", roundNumber_, round_.enemyWins,
                           round_.enemyWins == 1 ? "" : "s", round_.playerWins);
        } else {
            // Seen from the enemy's side, so a positive margin is the enemy's. In the kaggle form
            // 400 to 380 wins the match, and 400 to 381 is a tie.
            const int32_t margin = round_.enemyWins - round_.playerWins;
            const char *kaggle = formKind_ != FormKaggle ? ""
                                 : margin >= KAGGLE_WIN_MARGIN  ? ": the enemy wins the match, by 20 or more"
                                 : margin <= -KAGGLE_WIN_MARGIN ? ": you win the match, by 20 or more"
                                                                : ": a tie, neither won by 20";
            screen_->print("The match: the enemy won %d throw%s, you won %d, %d drawn; its score %+d%s.\n",
                           round_.enemyWins, round_.enemyWins == 1 ? "" : "s", round_.playerWins,
                           round_.gamesPerRound - round_.enemyWins - round_.playerWins, margin, kaggle);
        }
    }
    // Comes last, so that the standing includes this attempt. When it closed the third round, the
    // record is told 3 rounds and 0 attempts.
    if (record_ != nullptr)
        record_->standing(roundsPlayed_, attemptsOfRound_);
    return true;
}
