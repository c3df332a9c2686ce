/*
 * Puts into words why the enemy played the hand it did. explainEnemyHand chooses the wording by
 * the enemy's kind: the simple kinds are told from the round's counts and the match history, and
 * the three kinds that learn go to a helper of their own. Those helpers take apart the index
 * numbers kept in the learnt state and look the parts up in the shared tables READINGS and DEPTHS,
 * so table order and numbering have to agree. The inputs are only read, and no hand is worked out
 * again: the hand named at the end is the one handed in as played.
 */
#include "play/explain.h"

#include <stdio.h>

#include "play/hand_names.h"

// Serves the round's counts, the match's counts and a row of the successor table alike, as each is
// an array indexed by Hand.
static std::string counts(const int32_t hands[HAND_COUNT])
{
    return "rock " + std::to_string(hands[Rock]) + ", scissors " + std::to_string(hands[Scissors]) + ", paper " +
           std::to_string(hands[Paper]);
}

static std::string percent(float chance)
{
    char text[16];
    // Rounds to whole percents, so shares printed side by side need not add up to 100: three
    // chances of a third read 33%, 33% and 33%.
    snprintf(text, sizeof text, "%.0f%%", 100.0 * chance);
    return text;
}

// What each shared predictor reads, of the person ("you") and of the enemy
// ("it"): a prediction of view 0 reads the person's hands for the person's
// next hand, one of view 1 the enemy's own, for its next hand as the
// person could predict it.
struct PredictorReading {
    const char *ofYou;
    const char *ofIt;
};

// Indexed by predictor number, so the rows must stay in the predictors' order. A new predictor
// needs its row here: a row left out would hold null pointers, from which no std::string may be
// built.
static const PredictorReading READINGS[PREDICTORS] = {
    {"your previous hand", "its own previous hand"},
    {"the hand you have shown most this match", "the hand it has shown most this match"},
    {"your most shown hand lately", "its most shown hand lately"},
    {"your most shown hand over a longer stretch", "its most shown hand over a longer stretch"},
    {"the hand you have most often played after your previous one",
     "the hand it has most often played after its previous one"},
    {"what you have played lately after your last hand", "what it has played lately after your last hand"},
    {"what you have played lately after your last two hands", "what it has played lately after your last two hands"},
    {"what you have played lately after your last three hands",
     "what it has played lately after your last three hands"},
    {"what you have played lately after its last hand", "what it has played lately after its last hand"},
    {"what you have played lately after its last two hands", "what it has played lately after its last two hands"},
    {"what you have played lately after an attempt like the last",
     "what it has played lately after an attempt like the last"},
    {"what you have played lately after two attempts like the last two",
     "what it has played lately after two attempts like the last two"},
    {"how you have lately moved on from your hand after an attempt that ended like the last",
     "how it has lately moved on from its hand after an attempt that ended like the last"},
    {"what you played after the latest earlier repeat of your recent hands",
     "what it played after the latest earlier repeat of your recent hands"},
    {"what you played after the latest earlier repeat of its recent hands",
     "what it played after the latest earlier repeat of its recent hands"},
    {"what you played after the latest earlier repeat of both sides' recent hands",
     "what it played after the latest earlier repeat of both sides' recent hands"},
};

// How a prediction's hand is answered: the candidate of each depth.
static const char *const DEPTHS[META_DEPTHS] = {
    "it plays what beats that",
    "it second-guesses you once (you would expect its answer and beat it) and beats your answer",
    "it second-guesses you twice",
};

// A prediction of the shared predictions, as the person reads it: what it
// points to, your next hand or the enemy's own.
static std::string predictionText(int32_t prediction, int32_t predicted)
{
    // A prediction's number is its predictor times PREDICTION_VIEWS plus its view, so the quotient
    // finds the row and the remainder tells whose hands were read.
    const PredictorReading &reading = READINGS[prediction / PREDICTION_VIEWS];
    const Hand hand = static_cast<Hand>(predicted);
    // In both views the predicted hand is one the person would play, so the words of DEPTHS fit
    // after either. In the second view it is the answer to the enemy's hand, and beatenHand goes
    // back to that: a predicted paper reads as the enemy's rock, which you would beat with paper.
    if (prediction % PREDICTION_VIEWS == 0)
        return std::string(reading.ofYou) + " points to your next hand: " + handName(hand);
    // The prediction holds your answer to its own predicted hand.
    return std::string(reading.ofIt) + " points to its own next hand, as you could predict it: " +
           handName(beatenHand(hand)) + ", which you would beat with " + handName(hand);
}

// The share of a plan's random part, when there is one.
static std::string randomShare(int32_t kept, const char *why)
{
    // A plan kept whole has no random part, and the empty string lets callers append the result as
    // it is.
    if (kept >= PLAN_TOTAL)
        return "";
    // The cast comes before the division, as whole numbers would give 0 for any part of the total.
    // With three quarters of PLAN_TOTAL kept, this says 25%.
    return "; " + std::string(why) + ", " + percent(static_cast<float>(PLAN_TOTAL - kept) / PLAN_TOTAL) +
           " of the time a random hand instead";
}

// Describes the candidate that the current chooser rates best, then the chances that a random hand
// took its place. The hand named last is the one really played, so it can differ from what the
// described answer would give.
static std::string explainMeta(const MetaState *meta, Hand played)
{
    const std::string hand = handName(played);
    const int32_t best = meta->best[meta->chooser];
    // A negative index stands for no candidate yet and must be caught before the division and
    // remainder below, which would give indexes outside the tables.
    if (best < 0)
        return "nothing to go on yet: a random hand, " + hand;
    // Candidates are numbered depth by depth: 0 to PREDICTIONS - 1 answer the predictions at depth
    // 0, and number PREDICTIONS is prediction 0 again at depth 1. explainIocaine's picks are
    // numbered the other way round.
    const int32_t prediction = best % PREDICTIONS;
    const int32_t depth = best / PREDICTIONS;
    // With several candidates about level, the hand was drawn among theirs, so the text gives
    // their number and spells out just the one in best.
    std::string text = meta->nearCount > 1 ? std::to_string(meta->nearCount) +
                                                 " answers have done about as well lately, and it draws among their "
                                                 "hands; the first: "
                                           : std::string("its answer that has done best lately: ");
    text += predictionText(prediction, meta->predicted[prediction]) + "; " + DEPTHS[depth];
    // Two separate reasons can bring in a random hand, this one and the guard's below. Each states
    // its own share, and both clauses can appear in one explanation.
    if (meta->confidentShare < PLAN_TOTAL)
        text += randomShare(meta->confidentShare, "its answers have lately done little better than chance");
    const int32_t guarded = guardKeptShare(&meta->guard);
    if (guarded < PLAN_TOTAL)
        text += randomShare(guarded, "its plans have lately lost");
    return text + ": " + hand;
}

// Names the model with the most weight as an example, but the chances it prints are the ensemble's
// joint prediction of the person's next hand, not that one model's.
static std::string explainEnsemble(const EnsembleState *ensemble, Hand played)
{
    // In the order of the ensemble's sources, as a model's number divided by HAND_COUNT indexes
    // it.
    static const char *const SOURCES[ENSEMBLE_SOURCES] = {
        "rock",
        "biased",
        "rotate",
        "switch",
        "win-stay-lose-shift",
        "counter-favourite",
        "balanced",
        "shuffled",
        "least-two",
        "switch in its seat",
        "win-stay-lose-shift in its seat",
    };
    static const char *const TURNS[HAND_COUNT] = {"", ", turned a step round", ", turned two steps round"};
    // Starting from the random model with a strict comparison means that another model is named
    // only when it outweighs random. Among equals above it, the lowest number stays.
    int32_t heaviest = ENSEMBLE_RANDOM_MODEL;
    for (int32_t model = 0; model < ENSEMBLE_MODELS; ++model) {
        if (ensembleWeight(ensemble, model) > ensembleWeight(ensemble, heaviest))
            heaviest = model;
    }
    std::string model = "random";
    // Model numbers run in blocks: the sources with their turns, then the shared predictions with
    // theirs, from ENSEMBLE_PREDICTION_MODELS on, then the random model, for which the word set
    // above stands.
    if (heaviest < ENSEMBLE_PREDICTION_MODELS) {
        // Here the turn changes fastest: with three hands, model 7 is source 2 turned once,
        // "rotate, turned a step round".
        model = std::string(SOURCES[heaviest / HAND_COUNT]) + TURNS[heaviest % HAND_COUNT];
    } else if (heaviest < ENSEMBLE_RANDOM_MODEL) {
        // Counted from the start of its block, where the prediction changes fastest and the turn
        // slowest. Number PREDICTIONS is therefore prediction 0 turned once: "your previous hand,
        // turned a step round".
        const int32_t number = heaviest - ENSEMBLE_PREDICTION_MODELS;
        const int32_t prediction = number % PREDICTIONS;
        const PredictorReading &reading = READINGS[prediction / PREDICTION_VIEWS];
        // These models foretell the person's hand, so a reading of the enemy's own hands counts
        // through the answer the person would give to it.
        model = prediction % PREDICTION_VIEWS == 0 ? std::string(reading.ofYou)
                                                   : "the answer to " + std::string(reading.ofIt);
        model += TURNS[number / PREDICTIONS];
    }
    const float *chance = ensemble->predicted;
    std::string text = "its models of you, weighted by how well each has predicted you (most: " + model +
                       "), put your next hand at rock " + percent(chance[Rock]) + ", scissors " +
                       percent(chance[Scissors]) + ", paper " + percent(chance[Paper]);
    // nearCount is how many hands do about equally well against the predicted chances. When it
    // covers all of them the choice is purely random, and with two it is a draw between those.
    if (ensemble->nearCount == HAND_COUNT)
        text += "; no hand does clearly best against that: a random hand";
    else if (ensemble->nearCount == 2)
        text += "; two hands do about as well against that, and it draws between them";
    else
        text += "; it plays what does best against that";
    const int32_t guarded = guardKeptShare(&ensemble->guard);
    if (guarded < PLAN_TOTAL)
        text += randomShare(guarded, "its plans have lately lost");
    return text + ": " + handName(played);
}

// Tells which pick the chooser's horizon favoured, in the same words as explainMeta, though the
// numbering of picks and predictions is its own.
static std::string explainIocaine(const IocaineState *iocaine, Hand played)
{
    // Borrows the shared wording for the four predictors used here. The order is that of iocaine's
    // own predictor numbers, not of READINGS.
    static const PredictorReading IOCAINE_READINGS[IOCAINE_PREDICTORS] = {
        READINGS[PredictRepeatOther],
        READINGS[PredictRepeatOwn],
        READINGS[PredictRepeatBoth],
        READINGS[PredictMatchFrequency],
    };
    static const char *const HORIZONS[IOCAINE_HORIZONS] = {
        "over the last few attempts", "over the last dozen or so", "over the last hundred or so", "over the match"};
    const int32_t pick = iocaine->picks[iocaine->chooser];
    std::string text;
    // No pick at this horizon has come out ahead, so there is no prediction to describe, and a
    // negative number must not reach the divisions below.
    if (pick < 0) {
        text = "no answer has won more than it lost " + std::string(HORIZONS[iocaine->chooser]) + ": a random hand";
    } else {
        // The depth changes fastest here: picks 0 to IOCAINE_DEPTHS - 1 are prediction 0 at
        // growing depth, and pick IOCAINE_DEPTHS is prediction 1 at depth 0. The remainder indexes
        // DEPTHS, so IOCAINE_DEPTHS must not exceed META_DEPTHS.
        const int32_t prediction = pick / IOCAINE_DEPTHS;
        const PredictorReading &reading = IOCAINE_READINGS[prediction / IOCAINE_VIEWS];
        const Hand hand = static_cast<Hand>(iocaine->predicted[prediction]);
        const std::string points = prediction % IOCAINE_VIEWS == 0
                                       ? std::string(reading.ofYou) + " points to your next hand: " + handName(hand)
                                       : std::string(reading.ofIt) +
                                             " points to its own next hand, as you could predict it: " +
                                             handName(beatenHand(hand)) + ", which you would beat with " + handName(hand);
        text = "its answer that has done best " + std::string(HORIZONS[iocaine->chooser]) + ": " + points + "; " +
               DEPTHS[pick % IOCAINE_DEPTHS];
    }
    const int32_t guarded = guardKeptShare(&iocaine->guard);
    if (guarded < PLAN_TOTAL)
        text += randomShare(guarded, "its plans have lately lost");
    return text + ": " + handName(played);
}

// Must be called with the round and history as they stood before this attempt was added; otherwise
// the "previous" hands and the counts would already include the hand being explained. Only the
// three learning kinds read learnt.
std::string explainEnemyHand(const Strategy *enemy, const StrategyState *learnt, const MatchRecord *round,
                             const MatchHistory *history, Hand played)
{
    const std::string hand = handName(played);
    const SideHistory *you = &history->player;
    const SideHistory *it = &history->enemy;
    const bool anyPrevious = you->previous != NoHand;
    // handName has no entry for NoHand, so the name is looked up only once there is a previous
    // hand.
    const std::string yourPrevious = anyPrevious ? handName(static_cast<Hand>(you->previous)) : "";
    switch (enemy->kind) {
    case EnemyRandom:
    case StrategyRandom:
        return "it drew a random hand: " + hand;
    // Counts this round only and breaks ties towards the later hand, unlike StrategyBeatFrequent
    // below, which counts the match and takes the earlier. On rock 2, scissors 2, paper 1, this
    // one answers scissors with rock, the other answers rock with paper.
    case EnemyCounterFavourite:
        return "you had shown this round " + counts(round->playerHands) +
               "; it plays what beats your most shown (a tie goes to the later of rock, scissors, paper): " + hand;
    case EnemyBalanced:
        // The division drops the remainder: a round of 10 games gives a quota of 4. Three such
        // quotas always exceed the round's games, so some hand is still under its quota.
        return "it had played " + counts(round->enemyHands) + " in this round's decided games; a random hand " +
               "under its quota of " + std::to_string(round->gamesPerRound / 3 + 1) + ": " + hand;
    case EnemyShuffled:
        return "the next hand of its shuffled deck: " + hand;
    case EnemyLeastTwo:
        // With rock 4, scissors 1 and paper 0 shown, the two least are scissors and paper, and it
        // plays scissors, which beats paper.
        return "you had shown this round " + counts(round->playerHands) +
               "; of your two least shown it plays the one that beats the other (random when all are equal): " +
               hand;
    case StrategyRock:
    case StrategyScissors:
    case StrategyPaper:
        return "it always plays " + hand;
    case StrategyBiased:
        return "a random hand, paper three times in five: " + hand;
    case StrategyRotate:
        // The history counts finished attempts, so the one being explained is one more: the first
        // reads "attempt 1".
        return "rock, scissors, paper in turn, attempt " + std::to_string(history->attempts + 1) + ": " + hand;
    case StrategyBeatLast:
        return anyPrevious ? "your previous hand was " + yourPrevious + ", and " + hand + " beats it"
                           : "nothing to go on yet: a random hand, " + hand;
    case StrategyCopyLast:
        return anyPrevious ? "it copies your previous hand: " + hand : "nothing to go on yet: a random hand, " + hand;
    case StrategySwitch:
        // Looks at the enemy's own previous hand, where the cases around it look at the person's.
        return it->previous != NoHand
                   ? "never its own previous hand (" + std::string(handName(static_cast<Hand>(it->previous))) +
                         "): " + hand
                   : "nothing to go on yet: a random hand, " + hand;
    case StrategyBeatFrequent:
        return "you had shown this match " + counts(you->hands) +
               "; it plays what beats your most shown (a tie goes to the earliest of rock, scissors, paper): " + hand;
    case StrategyWinStayLoseShift: {
        if (!anyPrevious)
            return "nothing to go on yet: a random hand, " + hand;
        const Hand own = static_cast<Hand>(it->previous);
        const Hand other = static_cast<Hand>(you->previous);
        // The draw is taken out first, so that when the next test fails the enemy must have lost.
        if (own == other)
            return "the previous attempt was a draw: a random hand, " + hand;
        // A win means repeating the same hand, so the hand just played also names the one it won
        // with. With its rock against your scissors it stays on rock; against your paper it lost
        // and moves to scissors.
        if (beatenHand(own) == other)
            return "it won the previous attempt with " + hand + ", and stays";
        return "it lost the previous attempt, so it plays what beats your " + yourPrevious + ": " + hand;
    }
    case StrategyMarkov: {
        if (!anyPrevious)
            return "nothing to go on yet: a random hand, " + hand;
        // The row of what followed the person's previous hand. NoHand has no row, hence the early
        // return above.
        return "after your " + yourPrevious + " you had played " + counts(you->successors[you->previous]) +
               "; it plays what beats the most played (random on a tie or no count): " + hand;
    }
    case StrategyRecorded:
        return "the next hand of its recorded file: " + hand;
    case StrategyMeta:
        return explainMeta(&learnt->meta, played);
    case StrategyEnsemble:
        return explainEnsemble(&learnt->ensemble, played);
    case StrategyIocaine:
        return explainIocaine(&learnt->iocaine, played);
    default:
        // Reached by the kinds without a case of their own, such as StrategyExternal, whose
        // reasons cannot be seen from here.
        return "its program chose " + hand;
    }
}
