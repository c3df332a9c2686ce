/*
 * Turns a run's tallies, single matches and replays into text tables, CSV or JSON. Summary output
 * starts at printFigures, which hands the tables to the table printers and otherwise builds a
 * DataRow for each pairing or strategy and passes them to printRows. Match rows are streamed
 * instead: startMatchRows, then printMatchRow for each match, then endMatchRows, sharing one
 * MatchRows that counts what was printed. A CSV header is taken from the first row, so the
 * pairing, match and replay rows built here have the same fields throughout a run, and a missing
 * figure stays in its place as NAN or empty text.
 */
#include "stats/report.h"

#include <math.h>

#include <algorithm>

#include "command_line/form.h"
#include "command_line/run_key.h"
#include "stats/data_rows.h"
#include "stats/form_text.h"
#include "stats/pairing_figures.h"
#include "stats/population_table.h"
#include "stats/ratings_table.h"
#include "stats/text_cells.h"

// janken's report line, in UTF-8.
static const char REPLAY_LINE_FORMAT[] = "敵が勝利した回数\t：%d";

// Copies element by element because int64_t may be long rather than long long, and vectors of the
// two are then unrelated types.
static std::vector<long long> asList(const std::vector<int64_t> &counts)
{
    return std::vector<long long>(counts.begin(), counts.end());
}

// Writes the fit's classes as ranges, taking each entry of classEnds as the last value of its
// class and starting the next one after it. Ends of 2, 3 and 6 give "0-2 3 4-6": the second class
// starts and ends at 3, so it is written as a single number. The ends have to ascend.
static std::string classesText(const Fit &fit)
{
    std::string text;
    int from = 0;
    for (int end : fit.classEnds) {
        text += (text.empty() ? "" : " ") + std::to_string(from) +
                (end > from ? "-" + std::to_string(end) : "");
        from = end + 1;
    }
    return text;
}

// The run's key where a pairing's matches draw from it (a program plays in
// it), so that a row tells what its match needs to be played again.
static DataField keyField(const RunPlan &plan, const Contender &enemy, const Contender &player)
{
    // An unkeyed pairing still gets the field, with empty text, so that keyed and unkeyed pairings
    // of one run line up under the same header.
    return textField("key", pairingIsKeyed(enemy, player) ? runKeyText(&plan.key) : std::string());
}

// The pairing's two sides by the names that tell them apart in the run,
// and what each runs when it is a program ("" when it is not).

static DataRow sideFields(const Contender &enemy, const std::string &enemyName, const Contender &player,
                          const std::string &playerName)
{
    // The pairing, match and replay rows all begin with these four fields, so a change here moves
    // the columns of all three outputs.
    return {
        textField("enemy", enemyName),
        textField("enemy_command", enemy.command()),
        textField("player", playerName),
        textField("player_command", player.command()),
    };
}

// The tally holds indices into the plan's two lists. The names are worked out from a whole side at
// once, since what tells a contender apart depends on the others beside it.
static DataRow pairingNames(const RunPlan &plan, const PairingTally &tally)
{
    const size_t e = static_cast<size_t>(tally.enemy), p = static_cast<size_t>(tally.player);
    return sideFields(plan.enemies[e], sideNames(plan.enemies).names[e], plan.players[p],
                      sideNames(plan.players).names[p]);
}

// A fixed-throw form's figures of a pairing and the counts behind them.
static DataRow fixedThrowRow(const RunPlan &plan, const PairingTally &tally, const PairingFigures &f)
{
    // A fixed-throw form has its own sums: scoreSums is read here where pairingRow reads
    // matchSums.
    const ScoreSums &sums = tally.scoreSums;
    const bool played = tally.matches > 0;
    // In these forms tally.games leaves out the draws, so a pairing can be played and still have
    // none decided. With 10 throws all drawn, the score and its interval are given, but both
    // p-values are NAN.
    const bool decided = tally.games > 0;
    // Hides a figure when every match was forfeited, since a 0 would read as a measured value.
    const auto figure = [played](double value) { return played ? value : NAN; };
    const bool kaggle = plan.form.kind == FormKaggle;
    DataRow row = pairingNames(plan, tally);
    DataRow figures = {
        countField("seed", plan.seed),
        keyField(plan, plan.enemies[static_cast<size_t>(tally.enemy)], plan.players[static_cast<size_t>(tally.player)]),
        textField("form", matchFormName(&plan.form)),
        countField("matches", tally.matches),
        countField("throws_a_match", throwsOf(&plan.form)),
        countField("throws", tally.attempts),
        countField("enemy_wins", tally.enemyWins),
        countField("player_wins", tally.playerWins),
        countField("draws", tally.attempts - tally.games),
        // A throw's score, or a match's in the kaggle form: -1 to 1.
        numberField("score", played ? f.cell.rate : NAN),
        numberField("ci95_low", played ? f.cell.interval.low : NAN),
        numberField("ci95_high", played ? f.cell.interval.high : NAN),
        numberField("standard_error", played ? f.cell.standardError : NAN),
        textField("spread", spreadName(f.cell.spread)),
        numberField("p_value_of_zero", decided ? f.cell.pValueOfEven : NAN),
        numberField("p_value_adjusted", decided ? f.adjustedPValue : NAN),
        textField("verdict", played ? verdictName(f.verdict) : "not played"),
        textField("verdict_unadjusted", played ? verdictName(f.unadjustedVerdict) : "not played"),
        // Each match's score: the sum and the sum of squares behind the interval.
        countField("match_scores", sums.scores),
        countField("match_scores_squared", sums.squares),
    };
    // The extra columns depend on the run's form and not on the pairing, so either all rows of a
    // run have them or none do.
    if (kaggle) {
        // A match scores 1, 0 or -1 here, so the squares add up to wins plus losses and the scores
        // to wins minus losses. Of 10 matches with 5 wins and 2 losses, the squares are 7 and the
        // scores 3: (7 + 3) / 2 = 5 wins, 10 - 7 = 3 ties, (7 - 3) / 2 = 2 losses. Both divisions
        // are exact, as the two sums are odd or even together.
        const DataRow results = {
            countField("win_margin", KAGGLE_WIN_MARGIN),
            countField("match_wins", (sums.squares + sums.scores) / 2),
            countField("match_ties", sums.matches - sums.squares),
            countField("match_losses", (sums.squares - sums.scores) / 2),
        };
        figures.insert(figures.end(), results.begin(), results.end());
    }
    const DataRow rest = {
        textField("enemy_hands_counted", f.countsDecisiveOnly ? "decisive attempts" : "every attempt"),
        countField("enemy_rock", tally.enemyHands[Rock]),
        countField("enemy_scissors", tally.enemyHands[Scissors]),
        countField("enemy_paper", tally.enemyHands[Paper]),
        numberField("enemy_rock_share", figure(f.handShares[Rock])),
        numberField("enemy_scissors_share", figure(f.handShares[Scissors])),
        numberField("enemy_paper_share", figure(f.handShares[Paper])),
        countField("forfeits", tally.forfeits),
        textField("last_forfeit", tally.lastForfeit),
        textField("stopped", tally.stopped ? "yes" : "no"),
    };
    // The order of these insertions is the order of the columns: names, figures, the kaggle
    // results if there are any, then the hands and forfeits.
    figures.insert(figures.end(), rest.begin(), rest.end());
    row.insert(row.end(), figures.begin(), figures.end());
    return row;
}

// Every figure of a pairing and the raw counts behind it, so that a script
// can work each figure out again from these alone.
static DataRow pairingRow(const RunPlan &plan, const PairingTally &tally, const PairingFigures &f)
{
    // The form belongs to the whole run, so one run never mixes the two row shapes under one
    // header.
    if (hasFixedThrows(&plan.form))
        return fixedThrowRow(plan, tally, f);
    const MatchSums &sums = tally.matchSums;
    // The check's figures are given only if the check applies to this pairing and the fit came out
    // valid. Otherwise the check_ fields stay in the row, empty or NAN.
    const bool fit = f.fitApplies && f.fit.valid;
    // Every match forfeited: no figure at all, rather than zeros.
    const bool played = tally.matches > 0;
    // For the figures that need a match played. The win rate, its interval and its p-values test
    // tally.games instead, because a rate needs at least one game to divide by.
    const auto figure = [played](double value) { return played ? value : NAN; };
    DataRow row = pairingNames(plan, tally);
    const DataRow figures = {
        countField("seed", plan.seed),
        keyField(plan, plan.enemies[static_cast<size_t>(tally.enemy)], plan.players[static_cast<size_t>(tally.player)]),
        textField("form", matchFormName(&plan.form)),
        countField("matches", tally.matches),
        countField("rounds_a_match", plan.form.rounds),
        countField("games_a_round", plan.form.gamesPerRound),
        countField("draw_cap", plan.form.drawCap),
        countField("games", tally.games),
        countField("undecided_games", tally.undecidedGames),
        countField("attempts", tally.attempts),
        countField("enemy_wins", tally.enemyWins),
        countField("player_wins", tally.playerWins),
        numberField("win_rate", tally.games > 0 ? f.cell.rate : NAN),
        numberField("ci95_low", tally.games > 0 ? f.cell.interval.low : NAN),
        numberField("ci95_high", tally.games > 0 ? f.cell.interval.high : NAN),
        numberField("standard_error", tally.games > 0 ? f.cell.standardError : NAN),
        textField("spread", spreadName(f.cell.spread)),
        numberField("p_value_of_one_half", tally.games > 0 ? f.cell.pValueOfEven : NAN),
        numberField("p_value_adjusted", tally.games > 0 ? f.adjustedPValue : NAN),
        textField("verdict", played ? verdictName(f.verdict) : "not played"),
        textField("verdict_unadjusted", played ? verdictName(f.unadjustedVerdict) : "not played"),
        countField("match_wins_squared", sums.winsSquared),
        countField("match_wins_times_games", sums.winsTimesGames),
        countField("match_games_squared", sums.gamesSquared),
        numberField("round_wins_mean", figure(f.meanRoundWins)),
        numberField("round_wins_sd", figure(f.sdRoundWins)),
        listField("round_wins_histogram", asList(tally.roundsWithWins)),
        numberField("attempts_per_game", figure(f.attemptsPerGame)),
        textField("enemy_hands_counted", f.countsDecisiveOnly ? "decisive attempts" : "every attempt"),
        countField("enemy_rock", tally.enemyHands[Rock]),
        countField("enemy_scissors", tally.enemyHands[Scissors]),
        countField("enemy_paper", tally.enemyHands[Paper]),
        numberField("enemy_rock_share", figure(f.handShares[Rock])),
        numberField("enemy_scissors_share", figure(f.handShares[Scissors])),
        numberField("enemy_paper_share", figure(f.handShares[Paper])),
        textField("check_classes", fit ? classesText(f.fit) : ""),
        numberField("check_chi_square", fit ? f.fit.statistic : NAN),
        numberField("check_degrees_of_freedom", fit ? f.fit.degreesOfFreedom : NAN),
        numberField("check_p_value", fit ? f.fit.pValue : NAN),
        // In every run, so that the rows of any runs go together: a pairing
        // without a program forfeits nothing, a count of 0.
        countField("forfeits", tally.forfeits),
        textField("last_forfeit", tally.lastForfeit),
        textField("stopped", tally.stopped ? "yes" : "no"),
    };
    row.insert(row.end(), figures.begin(), figures.end());
    return row;
}

// Prints nothing at all when no pairing forfeited a match. The heading says "above", so this has
// to be called after the figures it refers to.
void printForfeits(FILE *out, size_t width, const RunPlan &plan, const std::vector<PairingTally> &tallies)
{
    bool any = false;
    const SideNames enemies = sideNames(plan.enemies);
    const SideNames players = sideNames(plan.players);
    for (const PairingTally &tally : tallies) {
        if (tally.forfeits == 0)
            continue;
        // The heading waits for the first pairing with a forfeit, and `any` keeps it from being
        // repeated.
        if (!any)
            fprintf(out, "\nMatches forfeited by a strategy program, in no figure above:\n");
        any = true;
        const std::string line =
            formattedText("  %s against %s: %lld%s; the last: %s\n", enemies.labels[static_cast<size_t>(tally.enemy)].c_str(),
                          players.labels[static_cast<size_t>(tally.player)].c_str(),
                          static_cast<long long>(tally.forfeits), tally.stopped ? ", and the pairing was stopped" : "",
                          tally.lastForfeit.c_str());
        // The finished text goes through fputs, not fprintf, since it contains a forfeit's message
        // and a percent sign in it would be taken as a conversion.
        fputs(wrappedParagraphs(line, width, 4).c_str(), out);
    }
}

// Explains the labels a table had to shorten and lists the programs' commands. `rowLabels` needs
// an entry for each enemy and `columnNames` one for each player, in the plan's order, since both
// are read by the plan's indices. A label equal to the full one is left out, and with nothing to
// explain nothing is printed.
void printLegend(FILE *out, const RunPlan &plan, const std::vector<std::string> &rowLabels,
                 const std::vector<std::string> &columnNames, size_t width)
{
    const SideNames enemies = sideNames(plan.enemies);
    const SideNames players = sideNames(plan.players);
    std::vector<std::string> shortened, programs;
    for (size_t e = 0; e < plan.enemies.size(); ++e) {
        if (rowLabels[e] != enemies.labels[e])
            shortened.push_back(rowLabels[e] + " = " + enemies.labels[e]);
        // An empty command means the contender is no program. The line uses the full label, so it
        // can be read without the shortened ones.
        if (!plan.enemies[e].command().empty())
            programs.push_back("  " + enemies.labels[e] + ": '" + plan.enemies[e].command() + "'\n");
    }
    std::vector<std::string> columns;
    for (size_t p = 0; p < plan.players.size(); ++p) {
        if (columnNames[p] != players.labels[p])
            columns.push_back(columnNames[p] + " = " + players.labels[p]);
        if (!plan.players[p].command().empty())
            programs.push_back("  " + players.labels[p] + ": '" + plan.players[p].command() + "'\n");
    }
    if (!shortened.empty())
        fputs(("\n" + wrappedList("Enemies: ", shortened, width)).c_str(), out);
    // One blank line sets the legend off from what precedes it, so whichever block comes first
    // prints it: the players only when no enemy was shortened, the programs only when neither list
    // was printed.
    if (!columns.empty())
        fputs(((shortened.empty() ? "\n" : "") + wrappedList("Players: ", columns, width)).c_str(), out);
    if (!programs.empty())
        fputs((shortened.empty() && columns.empty() ? "\nPrograms, each with its command:\n"
                                                    : "Programs, each with its command:\n"),
              out);
    // A program on both sides is listed once.
    for (size_t i = 0; i < programs.size(); ++i) {
        // Searches the entries before i; the end of that range coming back means the line is new.
        // For lines A, B, A the third is found at 0 and skipped. Label and command are compared
        // together, so one label with two commands gives two lines.
        if (std::find(programs.begin(), programs.begin() + static_cast<long>(i), programs[i]) ==
            programs.begin() + static_cast<long>(i))
            fputs(programs[i].c_str(), out);
    }
}

// Writes a complete set of rows at once. Without rows, CSV output is empty, not even a header,
// while JSON output is still a valid empty array.
void printRows(FILE *out, OutputFormat format, const std::vector<DataRow> &rows)
{
    // Every format other than CSV is written as JSON from here on, so a caller has to deal with
    // FormatTable before calling.
    if (format == FormatCsv) {
        if (!rows.empty())
            printCsvHeader(out, rows[0]);
        for (const DataRow &row : rows)
            printCsvRow(out, row);
        return;
    }
    fputs("[\n", out);
    for (size_t i = 0; i < rows.size(); ++i) {
        fputs("  ", out);
        printJsonObject(out, rows[i]);
        // JSON allows no comma after the last element, so that row ends with a bare newline.
        fputs(i + 1 < rows.size() ? ",\n" : "\n", out);
    }
    fputs("]\n", out);
}

// Picks one of five outputs: for the table format the strategy table, the judge table or the
// cross-table, otherwise strategy rows or pairing rows. `width` matters only to the tables,
// `color` only to the cross-table, `adjust` to the cross-table and the pairing rows, and `anchor`
// to all but the judge table and the pairing rows.
void printFigures(FILE *out, OutputFormat format, bool color, Adjustment adjust, int width, const RunPlan &plan,
                  const std::vector<PairingTally> &tallies, bool perStrategy, const std::string &anchor)
{
    if (format == FormatTable && perStrategy) {
        printStrategyTable(out, width, plan, tallies, anchor);
        return;
    }
    if (format == FormatTable) {
        // With one player there is a single column to show, so the judge table takes the place of
        // the cross-table.
        if (plan.players.size() == 1)
            printJudgeTable(out, width, plan, tallies);
        else
            printCrossTable(out, color, adjust, width, plan, tallies, anchor);
        return;
    }
    if (perStrategy) {
        Population population;
        // Both calls below are given this string, ratingsOf last, and strategyRows takes it
        // together with `rated`.
        std::string why;
        const bool populated = populationOf(plan, tallies, &population, &why);
        // The Nash average is worked out from the population, so without one an empty value stands
        // in. It never reaches the rows: strategyRows then gets null for both, which is how it
        // knows that the run has no population.
        const PopulationNash nash = populated ? nashAverageOf(plan, population) : PopulationNash{};
        Ratings ratings;
        const bool rated = ratingsOf(plan, tallies, anchor, &ratings, &why);
        printRows(out, format,
                  strategyRows(plan, ratings, rated, why, populated ? &population : nullptr,
                               populated ? &nash : nullptr));
        return;
    }
    // The figures of all pairings come from one call, and table.pairings[i] has to belong to
    // tallies[i], as the loop below joins them by index.
    const TableFigures table = tableFiguresOf(plan, tallies, adjust);
    std::vector<DataRow> rows;
    for (size_t i = 0; i < tallies.size(); ++i)
        rows.push_back(pairingRow(plan, tallies[i], table.pairings[i]));
    printRows(out, format, rows);
}

// A fixed-throw match's result: its enemy's wins and losses, its draws and
// its score, and in the kaggle form whether it was a win, a tie or a loss.
static DataRow throwResults(const MatchForm *form, const RoundResult *rounds)
{
    // Null `rounds` marks a forfeited match. The counts below then fall back to 0 so that nothing
    // is read through the pointer, and `count` turns them into NAN in the row.
    const bool played = rounds != nullptr;
    const auto count = [played](int64_t value) { return played ? static_cast<double>(value) : NAN; };
    // A fixed-throw match is kept as a single round, so rounds[0] has the whole match.
    const int64_t wins = played ? rounds[0].enemyWins : 0;
    const int64_t losses = played ? rounds[0].playerWins : 0;
    // Used only for the kaggle result's sign. The "score" field is the plain margin: 40 wins and
    // 35 losses give 5 there, whatever fixedThrowScore makes of that margin.
    const int64_t score = fixedThrowScore(form, wins, losses);
    DataRow results = {
        numberField("enemy_wins", count(wins)),
        numberField("player_wins", count(losses)),
        numberField("draws", count(played ? rounds[0].attempts - wins - losses : 0)),
        numberField("score", count(wins - losses)),
    };
    if (form->kind == FormKaggle)
        results.push_back(textField("result", !played ? "" : score > 0 ? "win" : score < 0 ? "loss" : "tie"));
    return results;
}

// Builds one match's row, with the names taken from `rows`, where printMatchRow has to have put
// them first. A forfeited match comes with null `rounds` and its reason in `forfeit`; a played one
// may have a null `forfeit`, which becomes empty text.
static DataRow matchRow(const MatchRows &rows, const RunPlan &plan, const PairingTally &tally, int64_t match,
                        uint32_t second, const RoundResult *rounds, const char *forfeit)
{
    if (hasFixedThrows(&plan.form)) {
        const size_t e = static_cast<size_t>(tally.enemy), p = static_cast<size_t>(tally.player);
        DataRow row = sideFields(plan.enemies[e], rows.enemyNames[e], plan.players[p], rows.playerNames[p]);
        row.push_back(countField("match", match));
        row.push_back(countField("second", second));
        row.push_back(keyField(plan, plan.enemies[e], plan.players[p]));
        const DataRow results = throwResults(&plan.form, rounds);
        row.insert(row.end(), results.begin(), results.end());
        row.push_back(textField("forfeit", forfeit != nullptr ? forfeit : ""));
        return row;
    }
    std::vector<long long> enemyWins, playerWins, undecided;
    // The null test in the condition skips the loop for a forfeited match, leaving its three lists
    // empty. Otherwise `rounds` must hold at least plan.form.rounds entries.
    for (int32_t round = 0; rounds != nullptr && round < plan.form.rounds; ++round) {
        enemyWins.push_back(rounds[round].enemyWins);
        playerWins.push_back(rounds[round].playerWins);
        undecided.push_back(rounds[round].undecidedGames);
    }
    const size_t e = static_cast<size_t>(tally.enemy), p = static_cast<size_t>(tally.player);
    DataRow row = sideFields(plan.enemies[e], rows.enemyNames[e], plan.players[p], rows.playerNames[p]);
    const DataRow results = {
        countField("match", match),
        countField("second", second),
        keyField(plan, plan.enemies[e], plan.players[p]),
        listField("round_enemy_wins", enemyWins),
        listField("round_player_wins", playerWins),
        listField("round_undecided_games", undecided),
        textField("forfeit", forfeit != nullptr ? forfeit : ""),
    };
    row.insert(row.end(), results.begin(), results.end());
    return row;
}

// Has to come before the first printMatchRow, as it sets the stream, the format and the count that
// the other two functions rely on. The stream is only borrowed; endMatchRows does not close it.
void startMatchRows(MatchRows *rows, FILE *out, OutputFormat format)
{
    rows->out = out;
    // Match rows have no table form, so a request for a table gets CSV.
    rows->format = format == FormatJson ? FormatJson : FormatCsv;
    rows->printed = 0;
    // The bracket is written at once, not with the first row, so that a run without any match
    // still gives a complete array.
    if (rows->format == FormatJson)
        fputs("[\n", out);
}

// Prints a row as soon as its match is known, so nothing has to be kept in memory. `printed` is
// what decides on the CSV header and the JSON separator, and it must go up only after both have
// been written.
void printMatchRow(MatchRows *rows, const RunPlan &plan, const PairingTally &tally, int64_t match,
                   uint32_t second, const RoundResult *rounds, const char *forfeit)
{
    // A program's name comes with its handshake, so a run with programs
    // looks the names up again for every row.
    if (rows->printed == 0 || planHasPrograms(plan)) {
        rows->enemyNames = distinctNames(plan.enemies);
        rows->playerNames = distinctNames(plan.players);
    }
    const DataRow row = matchRow(*rows, plan, tally, match, second, rounds, forfeit);
    if (rows->format == FormatCsv) {
        // The header needs a row to take its field names from, so it waits for the first one; a
        // run without matches prints none.
        if (rows->printed == 0)
            printCsvHeader(rows->out, row);
        printCsvRow(rows->out, row);
    } else {
        // The comma goes before a row instead of after it, since at this point it is unknown
        // whether another will follow.
        fputs(rows->printed == 0 ? "  " : ",\n  ", rows->out);
        printJsonObject(rows->out, row);
    }
    rows->printed += 1;
}

void endMatchRows(MatchRows *rows)
{
    // After at least one row the last line is still open and needs a newline before the bracket.
    // With no rows the opening bracket has already ended its line, so the output is "[", newline,
    // "]". CSV needs no ending.
    if (rows->format == FormatJson)
        fputs(rows->printed > 0 ? "\n]\n" : "]\n", rows->out);
}

// Tells whether a match is one janken itself would play, which decides the wording of the replay's
// head. The enemy test is a range, so it relies on the enumerators from EnemyRandom to
// EnemyLeastTwo standing together: a kind added between them would count as janken's own.
static bool isJankensOwnMatch(const RunPlan &plan, const Contender &enemy, const Contender &player)
{
    return enemy.kind >= EnemyRandom && enemy.kind <= EnemyLeastTwo && player.kind == StrategyRandom &&
           plan.form.kind == FormDecisive && plan.form.rounds == ROUND_COUNT &&
           plan.form.gamesPerRound == GAMES_PER_ROUND;
}

// The key a keyed pairing's match was played with, for the replay's head.
static std::string replayKeyText(const RunPlan &plan, const Contender &enemy, const Contender &player)
{
    // The text brings its own comma, so it can be put straight after the clock second, and an
    // unkeyed pairing leaves no gap in the head.
    return pairingIsKeyed(enemy, player) ? ", key " + runKeyText(&plan.key) : std::string();
}

// Shows what each pairing's match at one clock second came to. `pairings` and `forfeits` run in
// parallel, with the players varying fastest: with 2 players, enemy 1 against player 0 is entry 2.
// The table format prints while it loops; the others collect rows, since printRows writes the
// header or brackets around the whole set.
void printReplay(FILE *out, OutputFormat format, const RunPlan &plan, uint32_t second,
                 const std::vector<std::vector<RoundResult>> &pairings, const std::vector<std::string> &forfeits)
{
    const SideNames enemyNames = sideNames(plan.enemies);
    const SideNames playerNames = sideNames(plan.players);
    std::vector<DataRow> rows;
    size_t index = 0;
    for (size_t e = 0; e < plan.enemies.size(); ++e) {
        const Contender &enemy = plan.enemies[e];
        for (size_t p = 0; p < plan.players.size(); ++p) {
            const Contender &player = plan.players[p];
            const std::vector<RoundResult> &rounds = pairings[index];
            const std::string &forfeit = forfeits[index];
            // Advanced here, ahead of the `continue` statements below, so that each way through
            // the loop moves on to the next entry.
            index += 1;
            const bool fixed = hasFixedThrows(&plan.form);
            if (format != FormatTable && fixed) {
                DataRow row = sideFields(enemy, enemyNames.names[e], player, playerNames.names[p]);
                row.push_back(countField("second", second));
                row.push_back(keyField(plan, enemy, player));
                // A forfeited match passes null, which makes throwResults leave its figures empty
                // instead of reading a round.
                const DataRow results = throwResults(&plan.form, forfeit.empty() ? rounds.data() : nullptr);
                row.insert(row.end(), results.begin(), results.end());
                row.push_back(textField("forfeit", forfeit));
                rows.push_back(row);
                continue;
            }
            if (format != FormatTable) {
                // A forfeited match has no rounds to show: one row says why.
                const size_t shown = forfeit.empty() ? rounds.size() : 1;
                for (size_t round = 0; round < shown; ++round) {
                    // Guards each read of rounds[round] below: a forfeited match gets its one row
                    // even if its vector is empty. Rounds are numbered from 1 in the output.
                    const bool played = forfeit.empty();
                    DataRow row = sideFields(enemy, enemyNames.names[e], player, playerNames.names[p]);
                    const DataRow results = {
                        countField("second", second),
                        keyField(plan, enemy, player),
                        numberField("round", played ? static_cast<double>(round + 1) : NAN),
                        numberField("enemy_wins", played ? rounds[round].enemyWins : NAN),
                        numberField("player_wins", played ? rounds[round].playerWins : NAN),
                        numberField("undecided_games", played ? rounds[round].undecidedGames : NAN),
                        textField("forfeit", forfeit),
                    };
                    row.insert(row.end(), results.begin(), results.end());
                    rows.push_back(row);
                }
                continue;
            }
            // `index` has already been advanced, so it is 1 for the first pairing; the blank line
            // falls between pairings and not before the first.
            if (index > 1)
                fputc('\n', out);
            if (isJankensOwnMatch(plan, enemy, player))
                fprintf(out, "janken started at clock second %lu, enemy type %s:\n",
                        static_cast<unsigned long>(second),
                        (std::to_string(enemy.kind) + " (" + enemy.name + ")").c_str());
            else
                fprintf(out, "clock second %lu%s, enemy %s against %s, %s:\n", static_cast<unsigned long>(second),
                        replayKeyText(plan, enemy, player).c_str(), enemyNames.labels[e].c_str(),
                        playerNames.labels[p].c_str(), matchWords(&plan.form).c_str());
            // The reason takes the place of the results. Leaving here also keeps the read of
            // rounds[0] below from touching a forfeited match.
            if (!forfeit.empty()) {
                fprintf(out, "%s\n", forfeit.c_str());
                continue;
            }
            if (fixed) {
                const RoundResult &round = rounds[0];
                const int64_t score = round.enemyWins - round.playerWins;
                // A margin of 5 is printed as "+5" and one of -3 as "-3". Zero is written
                // separately because the signed conversion would print "+0".
                fprintf(out, "the enemy won %d throw%s, lost %d, drew %d: a score of %s", round.enemyWins,
                        round.enemyWins == 1 ? "" : "s", round.playerWins,
                        round.attempts - round.enemyWins - round.playerWins,
                        (score == 0 ? std::string("0") : formattedText("%+lld", static_cast<long long>(score))).c_str());
                if (plan.form.kind == FormKaggle) {
                    // The sentence gives the margin, while the outcome follows the sign of
                    // fixedThrowScore, as in throwResults, so text and rows agree.
                    const int64_t result = fixedThrowScore(&plan.form, round.enemyWins, round.playerWins);
                    fprintf(out, ", %s", result > 0 ? "a win" : result < 0 ? "a loss" : "a tie");
                }
                fputc('\n', out);
                continue;
            }
            for (const RoundResult &round : rounds) {
                // The format has no newline of its own, so that a count of undecided games can
                // follow on the same line. Without any, the line is just as janken prints it.
                fprintf(out, REPLAY_LINE_FORMAT, round.enemyWins);
                if (round.undecidedGames > 0)
                    fprintf(out, "  (%d undecided)", round.undecidedGames);
                fputc('\n', out);
            }
        }
    }
    // In the table format everything is already printed and `rows` is empty; calling printRows
    // then would add an empty JSON array.
    if (format != FormatTable)
        printRows(out, format, rows);
}
