#include "play/explain.h"

#include "play/hand_names.h"

static std::string counts(const int32_t hands[HAND_COUNT])
{
    return "rock " + std::to_string(hands[Rock]) + ", scissors " + std::to_string(hands[Scissors]) + ", paper " +
           std::to_string(hands[Paper]);
}

std::string explainEnemyHand(const Strategy *enemy, const MatchRecord *round, const MatchHistory *history,
                             Hand played)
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
    default:
        return "its program chose " + hand;
    }
}
