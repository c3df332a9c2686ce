/*
 * Shows a population's figures in two ways: as a ranked text table with notes, dominance and
 * cycles, and as named data fields for one member's row. Both take their order and ranks from
 * rankedMembers, so that a member has the same rank in either. Members are known by their index
 * within the population, not by their index among the run's players or enemies. Without resamples
 * the intervals hold nothing to read, so each use of them depends on `resampled`: the table leaves
 * them out, and the fields get NAN.
 */
#include "stats/population_table.h"

#include <math.h>

#include <algorithm>

#include "command_line/form.h"
#include "figures/ranking.h"
#include "stats/form_text.h"
#include "stats/ranking.h"
#include "stats/ratings_table.h"
#include "stats/text_cells.h"

static const int NAME_WIDTH = 19;
// The table's row with the return and worst case as columns, and where a
// row's note starts.
static const size_t WIDE_TABLE = 73;
// The 5 columns of the rank and the 2 blanks after it, so that a note starts under the strategy's
// name.
static const size_t NOTE_INDENT = 7;

// The members from the highest aggregate down, and the range of ranks each
// aggregate's interval allows.
static std::vector<size_t> rankedMembers(const Population &population, std::vector<RankRange> *ranks)
{
    // `ranks` comes back in table order, beside the returned members: ranks[k] belongs to
    // order[k], not to member k.
    const std::vector<double> &aggregate = population.figures.aggregate;
    std::vector<Interval> intervals = population.intervals.aggregate;
    // Without resamples each interval shrinks to the aggregate itself, so the ranks rest on the
    // aggregates alone.
    if (!population.resampled) {
        intervals.clear();
        for (double value : aggregate)
            intervals.push_back({value, value});
    }
    const std::vector<RankRange> ranges = rankRanges(aggregate, intervals);
    const std::vector<size_t> order = rankOrder(aggregate);
    ranks->clear();
    for (size_t member : order)
        ranks->push_back(ranges[member]);
    return order;
}

void printPopulationTable(FILE *out, const RunPlan &plan, const Population &population, size_t width)
{
    const PopulationFigures &f = population.figures;
    const PopulationIntervals &in = population.intervals;
    const size_t n = f.size;
    // Only the name column needs the shortened names; the notes and the dominance list can wrap
    // and use the full ones.
    const std::vector<std::string> names = distinctWithin(population.names, NAME_WIDTH);
    const std::string halves = plan.form.kind == FormDecisive ? " (an undecided game half of each)"
                               : plan.form.kind == FormThrows ? " (a draw neither)"
                                                              : " (a tie neither)";
    fprintf(out, "\n%s", wrappedParagraphs("The population: the " + counted(static_cast<int64_t>(n), "strategy", "strategies") +
                                     " on both sides, each against every one, itself too, in both seats, scored "
                                     "by wins less losses " + populationUnit(&plan.form) + halves +
                                     ". Return: the mean score over the population; worst case: what its worst "
                                     "match loses, the population's best answer to it; aggregate: the return less "
                                     "the worst case.\n",
                                 width)
                             .c_str());
    // The return and the worst case have columns of their own where the
    // width allows, and go under the aggregate where it does not.
    const bool columns = width >= WIDE_TABLE;
    // The fields and gaps of the wide row add up to WIDE_TABLE: 5 + 2 + 19 + 1 + 9 + 2 + 19 + 1 +
    // 7 + 1 + 7 = 73. A change to this format must change the constant and the row printed in the
    // loop with it.
    if (columns)
        fprintf(out, "\n%5s  %-*s %9s  %-19s %7s %7s\n", "rank", NAME_WIDTH, "strategy", "aggregate", "95% interval",
                "return", "worst");
    else
        fprintf(out, "\n%5s  %-*s %9s  %s\n", "rank", NAME_WIDTH, "strategy", "aggregate", "95% interval");
    std::vector<RankRange> ranks;
    const std::vector<size_t> order = rankedMembers(population, &ranks);
    for (size_t k = 0; k < order.size(); ++k) {
        // k is the place in the table and i the member there: `ranks` goes by k, the figures,
        // names and intervals by i.
        const size_t i = order[k];
        const std::string interval = population.resampled ? figureIntervalText(in.aggregate[i], 1) : "";
        // A worst case of zero means that no opponent comes out ahead, so worstOpponent is named
        // only above zero.
        const std::string against =
            f.exploitability[i] > 0.0 ? "worst against " + population.names[f.worstOpponent[i]] : "beaten by none";
        std::string note;
        if (columns) {
            fprintf(out, "%5s  %-*s %9s  %-19s %7s %7s\n", rankRangeText(ranks[k]).c_str(), NAME_WIDTH,
                    names[i].c_str(), figureText(f.aggregate[i], 1).c_str(), interval.c_str(),
                    figureText(f.returns[i], 1).c_str(), figureText(f.exploitability[i], 1).c_str());
            // The wide row has already shown the return and the worst case, so its note adds just
            // their intervals, and without resamples only the opponent.
            note = against;
            if (population.resampled)
                note += "; return " + figureIntervalText(in.returns[i], 1) + ", worst case " +
                        figureIntervalText(in.exploitability[i], 1);
        } else {
            fprintf(out, "%5s  %-*s %9s  %s\n", rankRangeText(ranks[k]).c_str(), NAME_WIDTH, names[i].c_str(),
                    figureText(f.aggregate[i], 1).c_str(), interval.c_str());
            // The narrow row has no room for the two figures, so the note gives them, each with
            // its interval in brackets when there is one.
            const auto within = [&](const std::vector<Interval> &intervals) {
                return population.resampled ? " (" + figureIntervalText(intervals[i], 1) + ")" : std::string();
            };
            note = "return " + figureText(f.returns[i], 1) + within(in.returns) + ", worst case " +
                   figureText(f.exploitability[i], 1) + within(in.exploitability) + ", " + against;
        }
        // The blanks in front indent the first line, and NOTE_INDENT as the last argument the
        // lines it wraps onto.
        fputs(wrappedParagraphs(std::string(NOTE_INDENT, ' ') + note + "\n", width, NOTE_INDENT).c_str(), out);
    }

    std::vector<std::string> pairs;
    // In each pair the first member dominates the second; memberFields reads the pairs the same
    // way round.
    for (const auto &pair : f.dominance)
        pairs.push_back(population.names[pair.first] + " over " + population.names[pair.second]);
    std::string dominance = "Dominance: " + counted(static_cast<int64_t>(pairs.size()), "pair", "pairs");
    if (population.resampled)
        dominance += " (95% interval " + std::to_string(static_cast<long long>(in.dominancePairs.low)) + " to " +
                     std::to_string(static_cast<long long>(in.dominancePairs.high)) + ")";
    dominance += " in which one strategy scores more than the other against every member";
    fprintf(out, "\n%s", wrappedParagraphs(dominance + (pairs.empty() ? ".\n" : ":\n"), width).c_str());
    if (!pairs.empty())
        fputs(wrappedList("  ", pairs, width).c_str(), out);
    // Two members form no triple, so there would be no share to speak of; three form exactly one,
    // and four form 4.
    if (n >= 3) {
        // One triple is a circle or is not; a share of many is a share.
        std::string text =
            f.triples == 1
                ? formattedText("Cycles: the one triple is %sa circle (a over b over c over a)",
                                f.cyclicShare > 0.0 ? "" : "not ")
                : formattedText("Cycles: %.1f%% of the %s triples beat each other in a circle (a over b over c over a)",
                                100.0 * f.cyclicShare, std::to_string(f.triples).c_str());
        // The shares are fractions from 0 to 1, printed as percentages: an interval from 0.125 to
        // 0.5 reads 12.5 to 50.0%.
        if (population.resampled)
            text += ", 95% interval " + figureText(100.0 * in.cyclicShare.low, 1) + " to " +
                    figureText(100.0 * in.cyclicShare.high, 1) + "%";
        fputs(wrappedParagraphs(text + "; the more there are, the less one ranking can say.\n", width).c_str(), out);
    }
    if (population.resampled)
        fputs(wrappedParagraphs("Each interval holds the middle 95% of the figure over " + std::to_string(plan.resamples) +
                          " resamples of the matches, every pairing's match i weighed alike in each.\n",
                      width)
                  .c_str(),
              out);
}

void printStrategyTable(FILE *out, int width, const RunPlan &plan, const std::vector<PairingTally> &tallies,
                        const std::string &anchor)
{
    // The paragraphs here and the sections below are given the same prose width, not the full
    // `width`.
    const size_t prose = proseWidth(width);
    fputs(wrappedParagraphs(formattedText("%s of %s for each pairing.\n", counted(plan.matches, "match", "matches").c_str(),
                                          matchWords(&plan.form).c_str()) +
                                repeatLines(plan),
                            prose)
              .c_str(),
          out);
    printStrategySections(out, plan, tallies, anchor, prose, true);
}

std::vector<size_t> populationOrder(const Population &population)
{
    // The ranks are worked out along with the order and dropped here; a caller that needs them
    // gets them through populationFields.
    std::vector<RankRange> ranks;
    return rankedMembers(population, &ranks);
}

// A member's fields, ranked `ranks` in the table.
static DataRow memberFields(const RunPlan &plan, const Population &population, size_t i, RankRange ranks)
{
    const PopulationFigures &f = population.figures;
    const PopulationIntervals &in = population.intervals;
    const bool resampled = population.resampled;
    // The test comes before the indexing: without resamples the interval vectors can be empty, and
    // intervals[k] would read past their end.
    const auto low = [resampled](const std::vector<Interval> &intervals, size_t k) {
        return resampled ? intervals[k].low : NAN;
    };
    const auto high = [resampled](const std::vector<Interval> &intervals, size_t k) {
        return resampled ? intervals[k].high : NAN;
    };
    std::string dominates, dominatedBy;
    // A member can be in many pairs, on either side, so both lists are gathered in one pass, the
    // names parted by a blank. A member in no pair gets two empty fields.
    for (const auto &pair : f.dominance) {
        if (pair.first == i)
            dominates += (dominates.empty() ? "" : " ") + population.names[pair.second];
        if (pair.second == i)
            dominatedBy += (dominatedBy.empty() ? "" : " ") + population.names[pair.first];
    }
    // The fields from dominance_pairs on, like `population` and `score_unit`, describe the whole
    // population and are the same in every member's row. The empty row of populationFields is
    // built from this list too, so a field added here appears in both.
    return {
        countField("population", static_cast<long long>(f.size)),
        textField("score_unit", populationUnit(&plan.form)),
        countField("rank_best", ranks.best),
        countField("rank_worst", ranks.worst),
        numberField("aggregate", f.aggregate[i]),
        numberField("aggregate_ci95_low", low(in.aggregate, i)),
        numberField("aggregate_ci95_high", high(in.aggregate, i)),
        numberField("return", f.returns[i]),
        numberField("return_ci95_low", low(in.returns, i)),
        numberField("return_ci95_high", high(in.returns, i)),
        numberField("exploitability", f.exploitability[i]),
        numberField("exploitability_ci95_low", low(in.exploitability, i)),
        numberField("exploitability_ci95_high", high(in.exploitability, i)),
        textField("worst_against", f.exploitability[i] > 0.0 ? population.names[f.worstOpponent[i]] : ""),
        textField("dominates", dominates),
        textField("dominated_by", dominatedBy),
        countField("dominance_pairs", static_cast<long long>(f.dominance.size())),
        numberField("dominance_pairs_ci95_low", resampled ? in.dominancePairs.low : NAN),
        numberField("dominance_pairs_ci95_high", resampled ? in.dominancePairs.high : NAN),
        countField("cyclic_triads", static_cast<long long>(f.cyclicTriads)),
        countField("triples", static_cast<long long>(f.triples)),
        numberField("cyclic_share", f.cyclicShare),
        numberField("cyclic_share_ci95_low", resampled ? in.cyclicShare.low : NAN),
        numberField("cyclic_share_ci95_high", resampled ? in.cyclicShare.high : NAN),
        countField("resamples", resampled ? plan.resamples : 0),
    };
}

DataRow populationFields(const RunPlan &plan, const Population *population, size_t member)
{
    if (population == nullptr) {
        // The same fields, empty: their names from a population of one.
        Population one;
        // The one member needs a name and a score, as memberFields and populationFigures read
        // them; what they hold does not matter, since the values are cleared below.
        one.names = {""};
        one.scores = {0.0};
        one.figures = populationFigures(one.scores, 1);
        // Must be set by hand, as `Population one` leaves the flag without a value; false keeps
        // memberFields away from the empty intervals.
        one.resampled = false;
        DataRow fields = memberFields(plan, one, 0, {1, 1});
        // Only the values go; the names and their order stay, so that this row has the same
        // columns as a member's.
        for (DataField &field : fields)
            field.value.clear();
        return fields;
    }
    std::vector<RankRange> ranks;
    // The ranking is worked out anew on each call, so a caller writing a row for each member ranks
    // the population once per row.
    const std::vector<size_t> order = rankedMembers(*population, &ranks);
    // ranks[] goes by table place, so the member's place is looked up first: with the order 2, 0,
    // 1, member 0 has place 1. `member` must be below the population's size; otherwise the search
    // ends at order.size() and ranks[place] is out of range.
    const size_t place = static_cast<size_t>(std::find(order.begin(), order.end(), member) - order.begin());
    return memberFields(plan, *population, member, ranks[place]);
}
