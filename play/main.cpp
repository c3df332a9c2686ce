// janken-play: a person plays an enemy of the field at the keyboard, and
// sees the enemy's record against them and their own habits.

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <vector>

#include "console/console.h"
#include "console/interrupt.h"
#include "console/key_reader.h"
#include "console/standard_streams.h"
#include "console/utf8_output.h"
#include "field/seat.h"
#include "match/field_match.h"
#include "play/options.h"
#include "play/person.h"
#include "play/summary.h"

// The menu's keys: the enemy types by number, the field by letter.
static const char MENU_LETTERS[] = "abcdefghijk";

static bool chooseEnemy(std::vector<Contender> *chosen)
{
    const std::vector<Contender> all = allContenders(EnemySide);
    printf("Choose your enemy:\n");
    size_t letters = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const bool type = all[i].kind >= EnemyRandom && all[i].kind <= EnemyLeastTwo;
        if (type)
            printf("  %d  %s\n", all[i].kind, all[i].name.c_str());
        else
            printf("  %c  %s\n", MENU_LETTERS[letters++], all[i].name.c_str());
    }
    for (;;) {
        printf("Key (q to leave): ");
        fflush(stdout);
        const int key = nextKey();
        if (key == KEY_END || key == 'q' || key == 'Q' || key == KEY_ESCAPE) {
            putchar('\n');
            return false;
        }
        if (key == '\n' || key == '\r' || key == ' ')
            continue;
        letters = 0;
        for (const Contender &contender : all) {
            const bool type = contender.kind >= EnemyRandom && contender.kind <= EnemyLeastTwo;
            const bool picked = type ? key == '0' + contender.kind : key == MENU_LETTERS[letters++];
            if (picked) {
                printf("%s\n", contender.name.c_str());
                chosen->push_back(contender);
                return true;
            }
        }
        printf("\nThat key picks no enemy: 1 to 5, or a to k.\n");
    }
}

static FILE *openRecord(const PlayOptions &options, const Contender &enemy, uint32_t seed)
{
    FILE *record = fopen(options.recordPath.c_str(), "w");
    if (record == nullptr)
        return nullptr;
    char date[32] = "";
    const time_t now = time(nullptr);
    const struct tm *utc = gmtime(&now);
    if (utc != nullptr)
        strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", utc);
    fprintf(record,
            "# janken-play record: enemy %s, seed %lu, %d round%s of %d game%s, %s\n"
            "# replay: janken-stats --replay %lu --enemy %s --rounds %d --games %d --player recorded:FILE\n",
            enemy.label().c_str(), static_cast<unsigned long>(seed), options.rounds, options.rounds == 1 ? "" : "s",
            options.games, options.games == 1 ? "" : "s", date,
            static_cast<unsigned long>(seed), enemy.name.c_str(), options.rounds, options.games);
    fflush(record);
    return record;
}

static int run(int argc, char **argv)
{
    PlayOptions options;
    std::string error;
    switch (parsePlayOptions(argc, argv, &options, &error)) {
    case PlayHelp:
        fputs(PLAY_USAGE, stdout);
        return fflush(stdout) == 0 ? 0 : 1;
    case PlayVersion:
        printf("janken-play %s\n", JANKEN_VERSION);
        return fflush(stdout) == 0 ? 0 : 1;
    case PlayError:
        fprintf(stderr, "janken-play: %s (see --help)\n", error.c_str());
        return 2;
    case PlayRun:
        break;
    }

    // A strategy program of the enemy's ends with the session, however it ends.
    watchInterrupts();
    const bool atTerminal = startKeys();
    if (options.enemy.empty() && !chooseEnemy(&options.enemy)) {
        stopKeys();
        return 0;
    }
    const Contender &enemy = options.enemy[0];
    const uint32_t seed = options.seedGiven ? options.seed : clockSeconds();
    FILE *record = nullptr;
    if (!options.recordPath.empty()) {
        record = openRecord(options, enemy, seed);
        if (record == nullptr) {
            stopKeys();
            fprintf(stderr, "janken-play: --record: cannot write '%s': %s\n", options.recordPath.c_str(),
                    strerror(errno));
            return 2;
        }
    }

    printf("Enemy %s, seed %lu (--seed %lu plays the same enemy again), %d round%s of %d game%s.\n",
           enemy.label().c_str(), static_cast<unsigned long>(seed), static_cast<unsigned long>(seed), options.rounds,
           options.rounds == 1 ? "" : "s", options.games, options.games == 1 ? "" : "s");
    Seat seat(&enemy, ProgramLimits{});
    const Strategy enemyStrategy = seat.strategy();
    Person person(stdout, record, &enemyStrategy, options.explain, atTerminal);
    const Strategy player = {StrategyExternal, nullptr, 0, person.side()};
    std::vector<RoundResult> rounds(static_cast<size_t>(options.rounds));
    const int32_t failedAt = playFieldMatch(seed, &enemyStrategy, &player, options.rounds, options.games, rounds.data());
    // The person's own ending (q, the input's end) is not the program's fault.
    const std::string enemyFailure = failedAt != 0 ? seat.failure() : std::string();
    const bool enemyFinished = seat.finish();
    stopKeys();

    if (!enemyFailure.empty())
        fprintf(stderr, "janken-play: the enemy %s failed at attempt %ld: %s; the session ends here.\n",
                enemy.label().c_str(), static_cast<long>(failedAt), enemyFailure.c_str());
    else if (person.end() == Person::EndInputEnded)
        fprintf(stderr, atTerminal ? "janken-play: the terminal closed; the session ends here.\n"
                                   : "janken-play: the input ended before the session did; it ends here.\n");
    if (!enemyFinished)
        fprintf(stderr, "janken-play: the enemy %s did not exit after quit, and was killed.\n", enemy.label().c_str());
    const SessionTotals totals = {person.roundsPlayed(), person.enemyWins(), person.personWins(),
                                  person.undecidedGames()};
    printSummary(stdout, &totals, &person.habits());
    bool failed = false;
    if (record != nullptr) {
        failed = person.recordFailed() || fclose(record) != 0;
        if (failed)
            fprintf(stderr, "janken-play: %s could not be written\n", options.recordPath.c_str());
        else
            printf("Your hands are in %s: janken-stats --enemy all --player recorded:%s shows how every enemy "
                   "would have done against them.\n",
                   options.recordPath.c_str(), options.recordPath.c_str());
    }
    if (fflush(stdout) != 0)
        failed = true;
    if (failed)
        return 1;
    return enemyFailure.empty() ? 0 : 3;
}

int main(int argc, char **argv)
{
    holdClosedStandardStreams();
    startUtf8Output();
    const int status = run(argc, argv);
    finishUtf8Output();
    return status;
}
