#include "play/person.h"

#include "console/key_reader.h"
#include "match/driver.h"
#include "match/field_match.h"
#include "play/explain.h"
#include "play/hand_names.h"

static Person *personOf(void *context)
{
    return static_cast<Person *>(context);
}

Person::Person(FILE *screen, FILE *record, const Strategy *enemy, bool explain, bool atTerminal)
    : screen_(screen), record_(record), enemy_(enemy), explain_(explain), atTerminal_(atTerminal)
{
    startHabits(&habits_);
    if (explain_ && (enemy_->kind == StrategyMeta || enemy_->kind == StrategyEnsemble))
        learnt_.reset(new StrategyState);
    side_.context = this;
    side_.startMatch = [](void *context, uint32_t, int32_t rounds, int32_t games) {
        return personOf(context)->startMatch(rounds, games);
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

bool Person::startMatch(int32_t rounds, int32_t gamesPerRound)
{
    (void)rounds;
    round_.gamesPerRound = gamesPerRound;
    round_.enemyType = isEnemyType(enemy_->kind) ? enemy_->kind : 0;
    clearMatchHistory(&history_);
    if (learnt_)
        startStrategyMatch(enemy_, learnt_.get(), gamesPerRound);
    return true;
}

bool Person::startRound(int32_t round)
{
    roundNumber_ = round;
    gamesEnded_ = 0;
    drawsInARow_ = 0;
    clearTallies(&round_);
    if (learnt_)
        startStrategyRound(enemy_, learnt_.get(), &history_.enemy, &history_.player, history_.attempts);
    fprintf(screen_, "\nRound %d\n", round);
    return true;
}

void Person::prompt()
{
    fprintf(screen_, "Round %d, game %d of %d. Your hand: r rock (グー), s scissors (チョキ), p paper (パー); q stops: ",
            roundNumber_, gamesEnded_ + 1, round_.gamesPerRound);
    fflush(screen_);
}

Hand Person::chooseHand()
{
    prompt();
    for (;;) {
        const int key = nextKey();
        if (key == KEY_END) {
            fputc('\n', screen_);
            end_ = EndInputEnded;
            return NoHand;
        }
        if (key == 'q' || key == 'Q' || key == KEY_ESCAPE) {
            fputc('\n', screen_);
            end_ = EndQuit;
            return NoHand;
        }
        // From a file, the line ends and spaces between keys are no keys.
        if (!atTerminal_ && (key == '\n' || key == '\r' || key == ' ' || key == '\t'))
            continue;
        const Hand hand = handOfKey(key);
        if (hand != NoHand) {
            if (record_ != nullptr && !recordFailed_) {
                // Written and flushed now, so that a hang-up or a kill loses
                // no hand already played.
                fprintf(record_, "%c\n", "rsp"[hand]);
                recordFailed_ = fflush(record_) != 0;
            }
            return hand;
        }
        if (key >= 0x20 && key < 0x7F)
            fprintf(screen_, "\n'%c' is not a hand: r, s or p (also g, c, p, or 1, 2, 3); q stops.\n", key);
        else
            fprintf(screen_, "\nThat key is not a hand: r, s or p (also g, c, p, or 1, 2, 3); q stops.\n");
        prompt();
    }
}

bool Person::showAttempt(Hand own, Hand other)
{
    const bool decisive = own != other;
    const bool personWon = decisive && beatenHand(own) == other;
    fprintf(screen_, "\nYou: %s   Enemy: %s   %s\n", handNames(own), handNames(other),
            !decisive ? "A draw: again." : personWon ? "You win this game." : "The enemy wins this game.");
    if (learnt_) {
        // Its choice for this attempt, from the same history as the enemy's
        // own: it takes no generator value.
        if (enemy_->kind == StrategyMeta)
            metaChoice(&learnt_->meta, &history_.enemy, &history_.player, history_.attempts);
        else
            ensembleChoice(&learnt_->ensemble, &history_.enemy, &history_.player, history_.attempts);
    }
    if (explain_)
        fprintf(screen_, "  (why: %s)\n",
                explainEnemyHand(enemy_, learnt_.get(), &round_, &history_, other).c_str());

    // As the referee counts, so that the next explanation reads what the
    // enemy reads.
    round_.playerHands[own] += 1;
    if (decisive || round_.enemyType != EnemyBalanced)
        round_.enemyHands[other] += 1;
    recordAttempt(&history_, own, other);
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
    } else if (++drawsInARow_ == MAX_ATTEMPTS_PER_GAME) {
        fprintf(screen_, "A thousand draws in a row: the game ends undecided.\n");
        undecided_ += 1;
        gamesEnded_ += 1;
        drawsInARow_ = 0;
    }
    if (gamesEnded_ == round_.gamesPerRound) {
        roundsPlayed_ += 1;
        fprintf(screen_, "Round %d: the enemy won %d game%s, you won %d.\n", roundNumber_, round_.enemyWins,
                round_.enemyWins == 1 ? "" : "s", round_.playerWins);
    }
    return true;
}
