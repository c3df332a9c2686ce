// A janken strategy program: predicts the other side's next hand from what
// followed its last two hands in this match, and plays the hand that beats
// the prediction; with nothing to go on, a hand from its own seeded
// generator. It speaks the line protocol of docs/protocol.md, so it plays
// on either side of janken-stats:
//
//     janken-stats --enemy all --player command:build/examples/pattern

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const char HANDS[] = "RSP";  // R beats S, S beats P, P beats R

int handIndex(char letter)
{
    const char *found = strchr(HANDS, letter);
    return found != nullptr && letter != '\0' ? static_cast<int>(found - HANDS) : -1;
}

// The hand that beats hand h.
int beaterOf(int h)
{
    return (h + 2) % 3;
}

struct Game {
    uint64_t state;  // xorshift64*, from the match's seed
    int last[2];  // the other side's two latest hands, -1 before them
    int followers[3][3][3];  // [before last][last][next]: how often
};

uint32_t nextRandom(Game *game)
{
    game->state ^= game->state >> 12;
    game->state ^= game->state << 25;
    game->state ^= game->state >> 27;
    return static_cast<uint32_t>((game->state * 0x2545F4914F6CDD1Dull) >> 32);
}

void startMatch(Game *game, unsigned long seed)
{
    memset(game, 0, sizeof *game);
    // Never 0, which xorshift would keep for ever.
    game->state = (static_cast<uint64_t>(seed) << 1) | 1u;
    game->last[0] = game->last[1] = -1;
}

int chooseHand(Game *game)
{
    if (game->last[0] >= 0) {
        const int *counts = game->followers[game->last[0]][game->last[1]];
        int best = -1;
        int ties = 0;
        for (int h = 0; h < 3; ++h) {
            if (counts[h] == 0)
                continue;
            if (best < 0 || counts[h] > counts[best]) {
                best = h;
                ties = 1;
            } else if (counts[h] == counts[best] && nextRandom(game) % static_cast<uint32_t>(++ties) == 0) {
                best = h;  // each of the tied hands as likely
            }
        }
        if (best >= 0)
            return beaterOf(best);
    }
    return static_cast<int>(nextRandom(game) % 3);
}

void showOther(Game *game, int other)
{
    if (game->last[0] >= 0)
        game->followers[game->last[0]][game->last[1]][other] += 1;
    game->last[0] = game->last[1];
    game->last[1] = other;
}

}  // namespace

int main()
{
    Game game;
    startMatch(&game, 0);
    char line[1100];
    // Each line by its first word, compared as it stands: a line an attempt
    // each way is all the work there is, and sscanf would be most of it.
    while (fgets(line, sizeof line, stdin) != nullptr) {
        if (strncmp(line, "janken ", 7) == 0) {
            fputs("janken 2 pattern\n", stdout);
            fflush(stdout);
        } else if (strncmp(line, "match ", 6) == 0) {
            startMatch(&game, strtoul(line + 6, nullptr, 10));
        } else if (strcmp(line, "go\n") == 0) {
            putchar(HANDS[chooseHand(&game)]);
            putchar('\n');
            fflush(stdout);
        } else if (strncmp(line, "result ", 7) == 0 && line[7] != '\0' && line[8] == ' ' && handIndex(line[9]) >= 0) {
            // "result OWN OTHER": the other side's hand is the tenth letter.
            showOther(&game, handIndex(line[9]));
        } else if (strcmp(line, "quit\n") == 0) {
            return 0;
        }
        // Any other line is for a later version of the protocol.
    }
    return 0;
}
