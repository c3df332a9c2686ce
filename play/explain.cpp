#include "play/explain.h"

#include <stdio.h>

#include "play/hand_names.h"

static std::string counts(const int32_t hands[HAND_COUNT])
{
    return "rock " + std::to_string(hands[Rock]) + ", scissors " + std::to_string(hands[Scissors]) + ", paper " +
           std::to_string(hands[Paper]);
}

static std::string percent(float chance)
{
    char text[16];
    snprintf(text, sizeof text, "%.0f%%", 100.0 * chance);
    return text;
}

static std::string explainMeta(const MetaState *meta, Hand played)
{
    const std::string hand = handName(played);
    if (meta->chosen < 0)
        return "none of its predictors' answers has done clearly better than chance lately: a random hand, " + hand;
    static const char *const PREDICTORS[META_PREDICTORS] = {
        "the most shown hand of the match",
        "the previous hand",
        "the most shown of the last 5 hands",
        "the most shown of the last 20 hands",
        "the hand most often played after the previous one",
        "what followed the longest earlier repeat of your hands",
        "what followed the longest earlier repeat of its own hands",
        "what followed the longest earlier repeat of both sides' hands",
    };
    static const char *const DEPTHS[META_DEPTHS] = {
        "it plays what beats that",
        "it second-guesses you once (you would expect its answer and beat it) and beats your answer",
        "it second-guesses you twice",
    };
    const int32_t predictor = meta->chosen / (META_VIEWS * META_DEPTHS);
    const int32_t view = meta->chosen / META_DEPTHS % META_VIEWS;
    const int32_t depth = meta->chosen % META_DEPTHS;
    const std::string predicted = handName(static_cast<Hand>(meta->predicted[predictor][view]));
    const std::string whose = view == 0 ? "your next hand: " + predicted
                                        : "its own next hand, as you could predict it: " + predicted +
                                              ", which you would beat with " +
                                              handName(beatingHand(static_cast<Hand>(meta->predicted[predictor][view])));
    return "its answer that has done best lately: " + std::string(PREDICTORS[predictor]) + " points to " + whose +
           "; " + DEPTHS[depth] + ": " + hand;
}

static std::string explainEnsemble(const EnsembleState *ensemble, Hand played)
{
    static const char *const SOURCES[ENSEMBLE_SOURCES] = {
        "rock",
        "biased",
        "rotate",
        "copy-last",
        "switch",
        "beat-frequent",
        "win-stay-lose-shift",
        "markov",
        "counter-favourite",
        "balanced",
        "shuffled",
        "least-two",
        "copy-last in its seat",
        "switch in its seat",
        "beat-frequent in its seat",
        "win-stay-lose-shift in its seat",
        "markov in its seat",
    };
    static const char *const TURNS[HAND_COUNT] = {"", ", turned a step round", ", turned two steps round"};
    int32_t heaviest = ENSEMBLE_MODELS - 1;
    for (int32_t model = 0; model < ENSEMBLE_MODELS; ++model) {
        if (ensemble->weights[model] > ensemble->weights[heaviest])
            heaviest = model;
    }
    const std::string model = heaviest == ENSEMBLE_MODELS - 1
                                  ? std::string("random")
                                  : std::string(SOURCES[heaviest / HAND_COUNT]) + TURNS[heaviest % HAND_COUNT];
    const float *chance = ensemble->predicted;
    const std::string weighed = "the field's strategies, weighted by how well each has predicted you (most: " +
                                model + "), put your next hand at rock " + percent(chance[Rock]) + ", scissors " +
                                percent(chance[Scissors]) + ", paper " + percent(chance[Paper]);
    if (ensemble->chosen == NoHand)
        return weighed + "; no hand is clearly likelier: a random hand, " + handName(played);
    return weighed + "; it plays what does best against that: " + handName(played);
}

std::string explainEnemyHand(const Strategy *enemy, const StrategyState *learnt, const MatchRecord *round,
                             const MatchHistory *history, Hand played)
{
    const std::string hand = handName(played);
    const SideHistory *you = &history->player;
    const SideHistory *it = &history->enemy;
    const bool anyPrevious = you->previous != NoHand;
    const std::string yourPrevious = anyPrevious ? handName(static_cast<Hand>(you->previous)) : "";
    switch (enemy->kind) {
    case EnemyRandom:
    case StrategyRandom:
        return "it drew a random hand: " + hand;
    case EnemyCounterFavourite:
        return "you had shown this round " + counts(round->playerHands) +
               "; it plays what beats your most shown (a tie goes to the later of rock, scissors, paper): " + hand;
    case EnemyBalanced:
        return "it had played " + counts(round->enemyHands) + " in this round's decided games; a random hand " +
               "under its quota of " + std::to_string(round->gamesPerRound / 3 + 1) + ": " + hand;
    case EnemyShuffled:
        return "the next hand of its shuffled deck: " + hand;
    case EnemyLeastTwo:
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
        return "rock, scissors, paper in turn, attempt " + std::to_string(history->attempts + 1) + ": " + hand;
    case StrategyBeatLast:
        return anyPrevious ? "your previous hand was " + yourPrevious + ", and " + hand + " beats it"
                           : "nothing to go on yet: a random hand, " + hand;
    case StrategyCopyLast:
        return anyPrevious ? "it copies your previous hand: " + hand : "nothing to go on yet: a random hand, " + hand;
    case StrategySwitch:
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
        if (own == other)
            return "the previous attempt was a draw: a random hand, " + hand;
        if (beatenHand(own) == other)
            return "it won the previous attempt with " + hand + ", and stays";
        return "it lost the previous attempt, so it plays what beats your " + yourPrevious + ": " + hand;
    }
    case StrategyMarkov: {
        if (!anyPrevious)
            return "nothing to go on yet: a random hand, " + hand;
        return "after your " + yourPrevious + " you had played " + counts(you->successors[you->previous]) +
               "; it plays what beats the most played (random on a tie or no count): " + hand;
    }
    case StrategyRecorded:
        return "the next hand of its recorded file: " + hand;
    case StrategyMeta:
        return explainMeta(&learnt->meta, played);
    case StrategyEnsemble:
        return explainEnsemble(&learnt->ensemble, played);
    default:
        return "its program chose " + hand;
    }
}
