/*
 * Writes the ratings and the Nash average twice over: as wrapped text with aligned tables for
 * reading, and as rows of named fields for data output. printStrategySections drives the text,
 * working out the population, then the ratings, then the Nash average, and printing each as it
 * goes; strategyRows is handed results already worked out. Throughout, NaN or an empty string
 * stands for a figure that does not exist, and the small formatting helpers turn NaN into a blank.
 * Three kinds of index occur, a strategy's, a population member's and a place in an order, and
 * they must not be mixed.
 */
#include "stats/ratings_table.h"

#include <math.h>

#include <algorithm>

#include "command_line/form.h"
#include "stats/population_table.h"
#include "stats/text_cells.h"

// Headings and rows share this width so that the columns line up. The %-*s format pads a short
// name but does not cut a long one, which is why the names go through distinctWithin first.
static const int NAME_WIDTH = 19;

// A figure, and none as blank.
static std::string printed(double value, int decimals)
{
    return isnan(value) ? "" : figureText(value, decimals);
}

static std::string percent(double share)
{
    // The test for NaN comes first so that a missing share prints as nothing at all, not as a lone
    // "%".
    return isnan(share) ? "" : printed(100.0 * share, 0) + "%";
}

// A share of the resamples, "<1%" rather than "0%" for some.
static std::string sharePercent(double share)
{
    // Compares the finished text, so it agrees with however percent rounds: a share of 0.004 that
    // comes out as "0%" is shown as "<1%", while an exact 0 stays "0%". NaN fails the first test
    // and ends up blank.
    return share > 0.0 && percent(share) == "0%" ? "<1%" : percent(share);
}

// What a point is in the form: a win, and half of what is neither.
static std::string pointWords(const MatchForm *form)
{
    switch (form->kind) {
    case FormThrows:
        return "a throw won, a drawn throw counting half";
    case FormKaggle:
        return "a match won, a tied match counting half";
    default:
        return "a game won, an undecided game counting half";
    }
}

static const char *gamesWord(const MatchForm *form)
{
    return form->kind == FormThrows ? "throws" : form->kind == FormKaggle ? "matches" : "games";
}

static void printLines(FILE *out, const std::string &text, size_t width)
{
    // Adds the closing newline itself, so callers pass text without one; a "\n" at the front of
    // their text is there to leave a blank line.
    fputs(wrappedParagraphs(text + "\n", width).c_str(), out);
}

void printRatingList(FILE *out, const RunPlan &plan, const Ratings &ratings, bool rated, const std::string &why,
                     const Population *population, size_t width)
{
    fputc('\n', out);
    // Must return before the fit is read: without ratings there is no order to list and no worst
    // cell to point at.
    if (!rated) {
        printLines(out, "No ratings: " + why + ".", width);
        return;
    }
    const BradleyTerryFit &fit = ratings.fit;
    const std::vector<RatedStrategy> &strategies = ratings.strategies;
    std::vector<std::string> names;
    for (const RatedStrategy &strategy : strategies)
        names.push_back(strategy.name);
    // Shortened for the table's column only; the running text, such as the anchor sentence, uses
    // the full names from `strategies`.
    names = distinctWithin(names, NAME_WIDTH);
    const std::string anchor = ratings.anchor == ANCHOR_AT_MEAN
                                   ? "Their mean is 0 (--anchor NAME sets one strategy's rating at 0)."
                                   : "Anchored at " + strategies[static_cast<size_t>(ratings.anchor)].name + ", 0.";
    std::string text = "Ratings on the Elo scale, where a lead of 400 expects 10 points to 1: one Bradley-Terry "
                       "strength a strategy, fitted by maximum likelihood to the points of every cell but a "
                       "strategy's against itself, whichever its seat; a point is " +
                       pointWords(&plan.form) + ". " + anchor;
    if (ratings.resampled)
        text += " + and -: from the rating to the ends of its 95% interval over the " +
                std::to_string(plan.resamples) +
                " resamples; LOS: the share of them in which it rates above the next one down.";
    printLines(out, text, width);
    fprintf(out, "\n%4s %-*s %5s %4s %4s %6s %6s %4s\n", "rank", NAME_WIDTH, "strategy", "elo", "+", "-",
            gamesWord(&plan.form), "score", "LOS");
    // k is the place in the ranking and i the strategy there. The names, the fit and the intervals
    // are all indexed by i, strongerThanNext included, although it compares with the strategy at
    // place k + 1.
    for (size_t k = 0; k < ratings.order.size(); ++k) {
        const size_t i = ratings.order[k];
        const double elo = fit.elo[i];
        std::string up, down, los;
        if (ratings.resampled) {
            // These are distances from the rating, not the ends themselves: a rating of 120 with
            // an interval from 95 to 150 shows + 30 and - 25. The two differ when the interval is
            // lopsided.
            up = printed(ratings.intervals.elo[i].high - elo, 0);
            down = printed(elo - ratings.intervals.elo[i].low, 0);
            los = percent(ratings.intervals.strongerThanNext[i]);
        }
        std::string row = formattedText("%4s %-*s %5s %4s %4s %6s %5.1f%% %4s", std::to_string(k + 1).c_str(),
                                        NAME_WIDTH, names[i].c_str(),
                                        printed(elo, 0).c_str(), up.c_str(), down.c_str(),
                                        compactCount(static_cast<int64_t>(fit.games[i])).c_str(),
                                        100.0 * fit.points[i] / fit.games[i], los.c_str());
        // Blank last columns leave padding behind, as LOS does without resamples; this cuts it
        // off. The rank at the front means the row is never all spaces.
        row.erase(row.find_last_not_of(' ') + 1);
        fprintf(out, "%s\n", row.c_str());
    }

    // worstCell indexes ratings.cells and fit.predicted alike, so the cells must still be in the
    // order in which they were given to the fit.
    const PairResult &worst = ratings.cells[fit.worstCell];
    const std::string within = printed(100.0 * RATING_CELL_TOLERANCE, 0) + " points";
    // Only numbers and short fixed words go into the fixed buffers. The strategies' names, which
    // can be of any length, are joined on as strings further down, so they cannot be cut short by
    // snprintf.
    char figures[320];
    snprintf(figures, sizeof figures,
             "Fit: %lld of the %lld cells (%.1f%%) predicted within %s of the share they scored; deviance "
             "%.0f on %s, every game counted as standing alone; furthest: ",
             static_cast<long long>(fit.cellsWithinTolerance), static_cast<long long>(fit.cells),
             100.0 * static_cast<double>(fit.cellsWithinTolerance) / static_cast<double>(fit.cells), within.c_str(),
             fit.deviance,
             counted(fit.degreesOfFreedom, "degree of freedom", "degrees of freedom").c_str());
    char shares[96];
    snprintf(shares, sizeof shares, ", %.1f%% scored, %.1f%% predicted.", 100.0 * worst.points / worst.total,
             100.0 * fit.predicted[fit.worstCell]);
    printLines(out,
               "\n" + std::string(figures) + strategies[static_cast<size_t>(worst.first)].name + " against " +
                   strategies[static_cast<size_t>(worst.second)].name + shares,
               width);
    if (fit.tooIntransitive) {
        std::string circles = "strategies that beat each other in circles";
        // The measured share of circles is quoted only when there is a population and it has at
        // least one; otherwise the sentence stands without the figure.
        if (population != nullptr && population->figures.cyclicTriads > 0) {
            char share[96];
            snprintf(share, sizeof share, " (as %.1f%% of the population's triples do)",
                     100.0 * population->figures.cyclicShare);
            circles += share;
        }
        printLines(out,
                   "Warning: too intransitive for one number each to mean much. The ratings predict fewer than " +
                       percent(RATING_CELLS_PREDICTED) + " of the cells within " + within +
                       ": one strength a strategy can show neither " + circles +
                       " nor one that beats some by far more than their ratings say. Read the cells" +
                       std::string(population != nullptr ? ", the population's figures and the Nash average" : "") +
                       " rather than the ratings.",
                   width);
    }
}

static std::string weightText(double weight)
{
    return printed(weight, 3);
}

static std::string averageText(double value)
{
    return printed(value, 1);
}

// The members from the highest Nash average down, those in the mixture
// (whose average is 0 but for rounding) by their weight.
static std::vector<size_t> nashOrder(const NashEquilibrium &equilibrium)
{
    std::vector<size_t> order(equilibrium.averages.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Flattens the averages in the mixture to exactly 0, so that rounding noise does not decide
    // their order. Weights 0.3, 0 and 0.7 with averages 1e-12, -0.2 and -1e-12 give the order 2,
    // 0, 1: the two in the mixture tie at 0 and go by weight, and the outsider follows.
    const auto key = [&](size_t i) { return equilibrium.weights[i] > 0.0 ? 0.0 : equilibrium.averages[i]; };
    // A member outside the mixture whose average is exactly 0 ties with those in it, and its
    // weight of 0 then puts it after them. Full ties stay in the population's order, as the sort
    // is stable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return key(a) != key(b) ? key(a) > key(b) : equilibrium.weights[a] > equilibrium.weights[b];
    });
    return order;
}

void printNashAverage(FILE *out, const RunPlan &plan, const Population &population, const PopulationNash &nash,
                      size_t width)
{
    const NashEquilibrium &equilibrium = nash.equilibrium;
    fputc('\n', out);
    // Tested ahead of the general failure below, which would otherwise blame the solver for a
    // build that has none.
    if (equilibrium.outcome == NashNotBuilt) {
        printLines(out, "The Nash average is left out of this build (no GLPK).", width);
        return;
    }
    if (equilibrium.outcome != NashSolved) {
        printLines(out, "No Nash average: the solver found no equilibrium.", width);
        return;
    }
    const std::vector<std::string> names = distinctWithin(population.names, NAME_WIDTH);
    printLines(out,
               "Nash average (Balduzzi et al. 2018): the population's scores as a game in which each side picks "
               "a strategy, its Nash equilibrium of the most entropy (the mixture of strategies that no member "
               "scores against, in which copies of one idea share that idea's weight), and each member's score "
               "against that mixture, wins less losses " +
                   populationUnit(&plan.form) + ": 0 in the mixture, below 0 outside it.",
               width);
    // With a freedom of 0 the equilibrium is the only one, and there is nothing to add.
    if (equilibrium.freedom > 0)
        printLines(out,
                   "The equilibria make up a set of " + std::to_string(equilibrium.freedom) +
                       (equilibrium.freedom == 1 ? " dimension" : " dimensions") +
                       "; the one of the most entropy is shown.",
                   width);
    const std::vector<size_t> order = nashOrder(equilibrium);
    printLines(out,
               nash.resampled ? "\nThe mixture, each weight with its 95% interval and the share of the " +
                                    std::to_string(plan.resamples) + " resamples whose mixture holds it:"
                              : std::string("\nThe mixture, each with its weight:"),
               width);
    // Collects members that have no weight in the equilibrium itself but enter the mixture of some
    // resample. They get no row in the table, only a mention after it.
    std::vector<size_t> sometimes;
    for (size_t i : order) {
        const double weight = equilibrium.weights[i];
        if (weight > 0.0) {
            std::string interval, held;
            if (nash.resampled) {
                interval = weightText(nash.intervals.weights[i].low) + " to " +
                           weightText(nash.intervals.weights[i].high);
                held = sharePercent(nash.intervals.inSupport[i]);
            }
            std::string row = formattedText("     %-*s %5s  %-14s  %4s", NAME_WIDTH, names[i].c_str(),
                                            weightText(weight).c_str(), interval.c_str(), held.c_str());
            row.erase(row.find_last_not_of(' ') + 1);
            fprintf(out, "%s\n", row.c_str());
        } else if (nash.resampled && nash.intervals.inSupport[i] > 0.0) {
            sometimes.push_back(i);
        }
    }
    // A stable sort, so members with equal shares stay in the order of their Nash averages.
    std::stable_sort(sometimes.begin(), sometimes.end(), [&](size_t a, size_t b) {
        return nash.intervals.inSupport[a] > nash.intervals.inSupport[b];
    });
    std::vector<std::string> entries;
    // Full names here, not the shortened ones: this is a wrapped list without columns to keep.
    for (size_t i : sometimes)
        entries.push_back(population.names[i] + " " + sharePercent(nash.intervals.inSupport[i]));
    if (!entries.empty())
        fputs(wrappedList("Also in some resamples' mixtures: ", entries, width).c_str(), out);

    printLines(out,
               "\nEach member's Nash average" + std::string(nash.resampled ? ", with its 95% interval:" : ":"),
               width);
    for (size_t i : order) {
        // The same flattening as in nashOrder, so that the printed figures agree with the order of
        // the rows and a leftover such as -1e-12 does not pass for a loss.
        const double average = equilibrium.weights[i] > 0.0 ? 0.0 : equilibrium.averages[i];
        std::string interval;
        if (nash.resampled)
            interval = averageText(nash.intervals.averages[i].low) + " to " +
                       averageText(nash.intervals.averages[i].high);
        std::string row = formattedText("     %-*s %7s  %s", NAME_WIDTH, names[i].c_str(), averageText(average).c_str(),
                                        interval.c_str());
        row.erase(row.find_last_not_of(' ') + 1);
        fprintf(out, "%s\n", row.c_str());
    }
}

// The row's fields from the ratings, for strategy i.
static DataRow ratingFields(const RunPlan &plan, const Ratings &ratings, bool rated, const std::string &why,
                            size_t i)
{
    const BradleyTerryFit &fit = ratings.fit;
    const std::vector<RatedStrategy> &strategies = ratings.strategies;
    const bool resampled = rated && ratings.resampled;
    // The place counts from 0, hence the + 1 in elo_rank. The 0 used without ratings is only a
    // filler, and the fields that depend on it test `rated` themselves or through hasNext.
    const size_t place = rated ? static_cast<size_t>(std::find(ratings.order.begin(), ratings.order.end(), i) -
                                                     ratings.order.begin())
                               : 0;
    // False for the lowest-rated strategy, which leaves its elo_next empty and its elo_los_next
    // NaN.
    const bool hasNext = rated && place + 1 < ratings.order.size();
    // Null without ratings, since worstCell then points at nothing of use; each field that reads
    // through it tests `rated` first.
    const PairResult *worst = rated ? &ratings.cells[fit.worstCell] : nullptr;
    const auto name = [&](int strategy) { return strategies[static_cast<size_t>(strategy)].name; };
    // The same fields in the same order whatever is known, so that rows from rated and unrated
    // runs have the same columns. The games and points are given even without ratings, because
    // ratingsOf fills them in before it gives up, and the score guards against dividing by 0
    // games.
    return {
        textField("ratings", rated ? "fitted" : why),
        countField("rated_strategies", static_cast<long long>(strategies.size())),
        textField("elo_anchor", ratings.anchor == ANCHOR_AT_MEAN ? "mean" : name(ratings.anchor)),
        numberField("elo", rated ? fit.elo[i] : NAN),
        numberField("elo_ci95_low", resampled ? ratings.intervals.elo[i].low : NAN),
        numberField("elo_ci95_high", resampled ? ratings.intervals.elo[i].high : NAN),
        numberField("elo_rank", rated ? static_cast<double>(place + 1) : NAN),
        textField("elo_next", hasNext ? name(static_cast<int>(ratings.order[place + 1])) : ""),
        numberField("elo_los_next", resampled && hasNext ? ratings.intervals.strongerThanNext[i] : NAN),
        textField("rated_unit", gamesWord(&plan.form)),
        numberField("rated_games", fit.games[i]),
        numberField("rated_points", fit.points[i]),
        numberField("rated_score", fit.games[i] > 0.0 ? fit.points[i] / fit.games[i] : NAN),
        numberField("rating_cells", rated ? static_cast<double>(fit.cells) : NAN),
        numberField("rating_cells_within_10_points", rated ? static_cast<double>(fit.cellsWithinTolerance) : NAN),
        numberField("rating_deviance", rated ? fit.deviance : NAN),
        numberField("rating_degrees_of_freedom", rated ? static_cast<double>(fit.degreesOfFreedom) : NAN),
        textField("rating_worst_enemy", rated ? name(worst->first) : ""),
        textField("rating_worst_player", rated ? name(worst->second) : ""),
        numberField("rating_worst_scored", rated ? worst->points / worst->total : NAN),
        numberField("rating_worst_predicted", rated ? fit.predicted[fit.worstCell] : NAN),
        textField("rating_too_intransitive", !rated ? "" : fit.tooIntransitive ? "yes" : "no"),
        numberField("rating_resamples", resampled ? plan.resamples : 0),
        numberField("rating_resamples_without", resampled ? static_cast<double>(ratings.intervals.withoutRatings) : NAN),
    };
}

static const char *nashOutcomeName(NashOutcome outcome)
{
    switch (outcome) {
    case NashSolved:
        return "solved";
    case NashNotBuilt:
        return "not built";
    default:
        return "solver failed";
    }
}

// The row's Nash fields for member `member` of the population (none: -1).
static DataRow nashFields(const PopulationNash *nash, int member)
{
    const bool in = nash != nullptr && member >= 0;
    // Keeps -1 from turning into a huge index. The 0 it becomes is not read, as `solved` is false
    // for a strategy outside the population.
    const size_t i = static_cast<size_t>(std::max(member, 0));
    // Each condition includes the one before: `resampled` implies `solved`, which implies `in`.
    // That is what makes it right to read `nash` and `intervals` below after testing only the
    // innermost one.
    const bool solved = in && nash->equilibrium.outcome == NashSolved;
    const bool resampled = solved && nash->resampled;
    const NashIntervals *intervals = in ? &nash->intervals : nullptr;
    const double weight = solved ? nash->equilibrium.weights[i] : NAN;
    return {
        textField("nash", in ? nashOutcomeName(nash->equilibrium.outcome) : ""),
        numberField("nash_weight", weight),
        numberField("nash_weight_ci95_low", resampled ? intervals->weights[i].low : NAN),
        numberField("nash_weight_ci95_high", resampled ? intervals->weights[i].high : NAN),
        numberField("nash_in_support_share", resampled ? intervals->inSupport[i] : NAN),
        numberField("nash_average", solved ? (weight > 0.0 ? 0.0 : nash->equilibrium.averages[i]) : NAN),
        numberField("nash_average_ci95_low", resampled ? intervals->averages[i].low : NAN),
        numberField("nash_average_ci95_high", resampled ? intervals->averages[i].high : NAN),
        numberField("nash_freedom", solved ? nash->equilibrium.freedom : NAN),
    };
}

std::vector<DataRow> strategyRows(const RunPlan &plan, const Ratings &ratings, bool rated, const std::string &why,
                                  const Population *population, const PopulationNash *nash)
{
    const std::vector<RatedStrategy> &strategies = ratings.strategies;
    // Each strategy's place in the population, -1 outside it.
    std::vector<int> member(strategies.size(), -1);
    std::vector<size_t> order;
    if (population != nullptr) {
        for (size_t i = 0; i < strategies.size(); ++i) {
            // A strategy without a player has -1 here, which the cast makes the largest size_t;
            // the test of `player` below keeps it out of the population in any case.
            const auto at = std::find(population->players.begin(), population->players.end(),
                                      static_cast<size_t>(strategies[i].player));
            if (strategies[i].player >= 0 && at != population->players.end())
                member[i] = static_cast<int>(at - population->players.begin());
        }
        // populationOrder gives positions in the population, and the search turns each back into a
        // strategy's index. It has to succeed, as a miss would yield an index past the end, so the
        // population and the ratings must come from the same plan.
        for (size_t m : populationOrder(*population))
            order.push_back(static_cast<size_t>(std::find(member.begin(), member.end(), static_cast<int>(m)) -
                                                member.begin()));
    }
    // Those outside the population come after its members, by rating or, without ratings, in list
    // order. Say members 0 and 1 are strategies 1 and 3, and the population's order is 1, 0: that
    // gives 3, 1. A rating order of 0, 3, 2, 1 then adds 0 and 2, for 3, 1, 0, 2.
    std::vector<size_t> rest;
    if (rated) {
        rest = ratings.order;
    } else {
        for (size_t i = 0; i < strategies.size(); ++i)
            rest.push_back(i);
    }
    for (size_t i : rest) {
        if (member[i] < 0)
            order.push_back(i);
    }
    std::vector<DataRow> rows;
    for (size_t i : order) {
        const RatedStrategy &strategy = strategies[i];
        // A strategy found on both sides is described by its player, in keeping with its shown
        // name. One without a player has an enemy, as ratedStrategies makes no entry with neither.
        const Contender &contender = strategy.player >= 0 ? plan.players[static_cast<size_t>(strategy.player)]
                                                          : plan.enemies[static_cast<size_t>(strategy.enemy)];
        DataRow row = {
            textField("strategy", strategy.name),
            textField("strategy_command", contender.command()),
            countField("seed", plan.seed),
            textField("form", matchFormName(&plan.form)),
            countField("matches", plan.matches),
        };
        // A strategy outside the population is passed as a null pointer rather than skipped, so
        // that its row still gets the population and Nash columns. The index 0 that goes with the
        // null is a filler.
        const DataRow parts[] = {
            populationFields(plan, member[i] >= 0 ? population : nullptr, static_cast<size_t>(std::max(member[i], 0))),
            {textField("in_population", member[i] >= 0 ? "yes" : "no")},
            ratingFields(plan, ratings, rated, why, i),
            nashFields(member[i] >= 0 ? nash : nullptr, member[i]),
        };
        for (const DataRow &part : parts)
            row.insert(row.end(), part.begin(), part.end());
        rows.push_back(row);
    }
    return rows;
}

void printStrategySections(FILE *out, const RunPlan &plan, const std::vector<PairingTally> &tallies,
                           const std::string &anchor, size_t prose, bool sayWhyNoPopulation)
{
    Population population;
    std::string why;
    // `why` serves twice: the reason there is no population has to be printed before ratingsOf
    // below can overwrite it.
    const bool populated = populationOf(plan, tallies, &population, &why);
    if (populated)
        printPopulationTable(out, plan, population, prose);
    else if (sayWhyNoPopulation || !populationPlayers(plan).empty())
        fputs(("\n" + wrappedParagraphs("No figures of the population: " + why + ".\n", prose)).c_str(), out);
    Ratings ratings;
    // Failing here does not end the work: printRatingList states the reason, and the Nash average,
    // which needs only the population, is still printed.
    const bool rated = ratingsOf(plan, tallies, anchor, &ratings, &why);
    printRatingList(out, plan, ratings, rated, why, populated ? &population : nullptr, prose);
    // The Nash solving, once for the scores and once for each resample, is done only at this
    // point, after the other sections have been written.
    if (populated)
        printNashAverage(out, plan, population, nashAverageOf(plan, population), prose);
}
