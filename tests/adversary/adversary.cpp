// A white-box adversary of one of the field's strategies that plan their
// hands, as a strategy program of docs/protocol.md: it runs the strategy's
// own code in the strategy's seat on the match's history, so that it knows
// every plan the strategy draws its hand from, and plays the hand that does
// best against that plan: whenever the strategy plays one hand for sure, it
// beats it. Only the draw itself is hidden from it. Where no hand gains more
// than a thousandth of a game it plays a hand of its own generator, or with
// `steer`, the hand that leaves the strategy's next plan most open to it.
//
//     janken-stats --enemy meta --player 'command:build/tests/adversary/adversary meta'
//
// At quit it tells on standard error what it expected to gain from the
// plans it replayed and what it gained. With `check` it plays a fixed
// pattern instead, which the strategy learns, and checks the replay: a
// hand the strategy shows that its replayed plan gave no chance ends the
// program with status 3; at quit it tells how many plans were sure.

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "field/contender.h"
#include "player/strategy.h"

namespace {

const char HANDS[] = "RSP";

int handIndex(char letter)
{
    const char *found = strchr(HANDS, letter);
    return found != nullptr && letter != '\0' ? static_cast<int>(found - HANDS) : -1;
}

// What the strategy's seat and this program's have seen, and the strategy's state.
struct Replay {
    Strategy strategy;
    MatchHistory history;  // the strategy's hands as the enemy's, this program's as the player's
    StrategyState state;
    int32_t gamesPerRound;
};

// What hand `a` gains on average against a plan: the chance it wins less
// the chance it loses, in plan units.
int32_t gain(const HandPlan *plan, int32_t a)
{
    return plan->chances[beatenHand(static_cast<Hand>(a))] - plan->chances[beatingHand(static_cast<Hand>(a))];
}

// The best gain against a plan, and its hand (the lowest-numbered of equals).
int32_t bestGain(const HandPlan *plan, int32_t *hand)
{
    int32_t best = 0;
    for (int32_t a = 1; a < HAND_COUNT; ++a) {
        if (gain(plan, a) > gain(plan, best))
            best = a;
    }
    *hand = best;
    return gain(plan, best);
}

uint64_t splitmix(uint64_t *state)
{
    uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// With `steer`: the hand after which the strategy's next plan is most open,
// on average over the hands its present plan may draw. Each is tried on a
// copy of the strategy.
int32_t steeringHand(const Replay *replay, const HandPlan *plan, Replay *trial)
{
    int64_t bestOpenness = -1;
    int32_t best = 0;
    for (int32_t mine = 0; mine < HAND_COUNT; ++mine) {
        int64_t openness = 0;
        for (int32_t theirs = 0; theirs < HAND_COUNT; ++theirs) {
            if (plan->chances[theirs] == 0)
                continue;
            *trial = *replay;
            recordAttempt(&trial->history, static_cast<Hand>(mine), static_cast<Hand>(theirs));
            const HandPlan *next = strategyPlan(&trial->strategy, &trial->state, &trial->history.enemy,
                                                &trial->history.player, trial->history.attempts);
            int32_t unused;
            openness += static_cast<int64_t>(plan->chances[theirs]) * bestGain(next, &unused);
        }
        if (openness > bestOpenness) {
            bestOpenness = openness;
            best = mine;
        }
    }
    return best;
}

}  // namespace

int main(int argc, char **argv)
{
    const bool steer = argc == 3 && strcmp(argv[2], "steer") == 0;
    const bool check = argc == 3 && strcmp(argv[2], "check") == 0;
    Contender contender;
    std::string error;
    if ((argc != 2 && !steer && !check) || !contenderOfName(argv[1], EnemySide, &contender, &error) ||
        !plansItsHands(contender.kind)) {
        fputs("usage: adversary STRATEGY [steer|check], the strategy one that plans its hands "
              "(meta, ensemble, iocaine)\n",
              stderr);
        return 2;
    }
    // Large: kept off the stack.
    static Replay replay;
    static Replay trial;
    replay.strategy = contender.strategy();
    uint64_t random = 0;
    // Over all its matches: attempts, and wins less losses expected from
    // the replayed plans and got.
    int64_t attempts = 0;
    double expected = 0.0;
    int64_t gained = 0;
    int32_t played = NoHand;
    int64_t surePlans = 0;
    HandPlan plan;
    char line[1100];
    while (fgets(line, sizeof line, stdin) != nullptr) {
        char own = 0, other = 0;
        unsigned long seed = 0;
        int rounds = 0, games = 0;
        if (strncmp(line, "janken ", 7) == 0) {
            printf("janken 1 adversary-%s%s\n", argv[1], steer ? "-steering" : check ? "-checking" : "");
            fflush(stdout);
        } else if (sscanf(line, "match %lu %d %d", &seed, &rounds, &games) == 3) {
            random = seed;
            replay.gamesPerRound = games;
            clearMatchHistory(&replay.history);
            startStrategyMatch(&replay.strategy, &replay.state, games);
        } else if (strncmp(line, "round ", 6) == 0) {
            startStrategyRound(&replay.strategy, &replay.state, &replay.history.enemy, &replay.history.player,
                               replay.history.attempts);
        } else if (strcmp(line, "go\n") == 0) {
            plan = *strategyPlan(&replay.strategy, &replay.state, &replay.history.enemy, &replay.history.player,
                                 replay.history.attempts);
            int32_t hand;
            if (check)
                hand = replay.history.attempts / 2 % HAND_COUNT;
            else if (bestGain(&plan, &hand) <= PLAN_TOTAL / 1000)
                hand = steer ? steeringHand(&replay, &plan, &trial) : static_cast<int32_t>(splitmix(&random) % 3);
            for (int32_t h = 0; h < HAND_COUNT; ++h)
                surePlans += plan.chances[h] == PLAN_TOTAL;
            expected += static_cast<double>(gain(&plan, hand)) / PLAN_TOTAL;
            played = hand;
            printf("%c\n", HANDS[hand]);
            fflush(stdout);
        } else if (sscanf(line, "result %c %c", &own, &other) == 2 && handIndex(own) >= 0 && handIndex(other) >= 0) {
            const Hand mine = static_cast<Hand>(handIndex(own));
            const Hand theirs = static_cast<Hand>(handIndex(other));
            if (check && played == mine && plan.chances[theirs] == 0) {
                fprintf(stderr, "the replay went astray at attempt %d: its plan gave %c no chance\n",
                        replay.history.attempts + 1, HANDS[theirs]);
                return 3;
            }
            attempts += played == mine;
            gained += played != mine ? 0 : beatenHand(mine) == theirs ? 1 : beatingHand(mine) == theirs ? -1 : 0;
            played = NoHand;
            recordAttempt(&replay.history, mine, theirs);
        } else if (strcmp(line, "quit\n") == 0) {
            break;
        }
    }
    fprintf(stderr, "replayed %lld attempts, %lld plans sure: gain expected %.1f, got %lld\n",
            static_cast<long long>(attempts), static_cast<long long>(surePlans), expected,
            static_cast<long long>(gained));
    return 0;
}
