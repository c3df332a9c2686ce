/*
 * Turns a comparison's counted pairs into text: a wrapped table, one data row, or a one-line
 * status. For the table and the row, printComparison has figuresOf derive the paired figures, and
 * for a sequential test the estimate after its stop, then passes the same struct to either
 * printer. Scores and differences stay on the 0 to 1 scale until they are printed, and
 * differenceScale turns them into the form's unit there. comparisonStatus stands apart: it starts
 * again from the sums on every call and leaves the estimate after the stop out.
 */
#include "stats/comparison_report.h"

#include <math.h>

#include "command_line/form.h"
#include "command_line/run_key.h"
#include "figures/sequential_estimate.h"
#include "stats/data_rows.h"
#include "stats/form_text.h"
#include "stats/report.h"
#include "stats/text_cells.h"

// A match score (0 to 1) on the form's scale: points per 100 games, or
// wins less losses per 1000 throws or per 100 kaggle matches.
static double scoreOnScale(const MatchForm *form, double score)
{
    // A decisive score is a plain percentage, 0.55 giving 55. In the other forms a level 0.5 gives
    // 0; at a scale of 200, say, 0.55 would give 10. The 0.5 drops out of a difference of two
    // scores, which is why differences below are multiplied by the scale alone.
    return form->kind == FormDecisive ? 100.0 * score : differenceScale(form) * (score - 0.5);
}

// A figure with its sign, and none as "n/a".
static std::string signedText(double value, int decimals)
{
    return isnan(value) ? "n/a" : figureText(value, decimals, true);
}

// Each end carries its own sign, so an interval across zero shows it at a glance, and an end that
// is NaN reads "n/a" by itself.
static std::string intervalText(Interval interval, int decimals)
{
    return signedText(interval.low, decimals) + " to " + signedText(interval.high, decimals);
}

// The default takes in both SprtContinues and SprtUndecided: a test that has reached neither bound
// reads "undecided", whether or not its matches have run out.
static const char *stateName(SprtState state)
{
    switch (state) {
    case SprtAcceptsH1:
        return "H1";
    case SprtAcceptsH0:
        return "H0";
    default:
        return "undecided";
    }
}

namespace {

// What every format prints, worked out once.
struct ComparisonFigures {
    std::string nameA, nameB;
    // The plain figures, with no allowance for when a sequential test stopped.
    PairedDifference paired;
    bool sequential;
    // Left zeroed when `sequential` is false, so look at that flag before reading it.
    SequentialEstimate estimate;  // of a sequential test
    // The estimate's ratio as a difference of scores, at the pairs'
    // measured deviation.
    double estimateDifference;
    Interval estimateDifferenceInterval;
};

}  // namespace

// Needs at least two enemies in the plan, the first being A and the second B, the order in which
// planComparison's pairings are laid out.
static ComparisonFigures figuresOf(const ComparisonPlan &plan, const ComparisonResult &result)
{
    // Zeroes the estimate and its differences, which a plain comparison never fills in.
    ComparisonFigures figures = {};
    const SideNames names = sideNames(plan.run.enemies);
    figures.nameA = names.names[0];
    figures.nameB = names.names[1];
    figures.paired = pairedDifference(&result.sums);
    figures.sequential = plan.sequential;
    if (plan.sequential) {
        const PairShape shape = pairShape(&result.outcomes);
        // The standard deviation of one pair's difference. It links the two scales used here: a
        // difference divided by it is the ratio the test works in, and a ratio times it is a
        // difference again. When it is 0 the ratio below is not finite, so the estimates are
        // printed as figures only where the spread was measured.
        const double deviation = sqrt(figures.paired.pairedVariance);
        const SequentialEnd end = {result.state, result.outcomes.pairs, result.logLikelihoodRatio,
                                   figures.paired.difference / deviation, shape.skewness, shape.kurtosis};
        figures.estimate = sequentialEstimate(&plan.sprt, &end);
        // With an estimated ratio of 0.1 and a deviation of 0.4, the difference is 0.04 of a
        // score. The interval's ends are converted by the same factor, so they stay consistent
        // with it.
        figures.estimateDifference = figures.estimate.ratio * deviation;
        figures.estimateDifferenceInterval = {figures.estimate.ratioInterval.low * deviation,
                                              figures.estimate.ratioInterval.high * deviation};
    }
    return figures;
}

// Who plays whom, as a sentence's start.
static std::string opponentsText(const ComparisonPlan &plan)
{
    // The text is left open, since printTable goes on with " at the same match seconds"; that is
    // why this wording ends in a comma.
    if (plan.eachOther)
        return "A and B play each other, A as the enemy against B and B as the enemy against A,";
    const size_t count = plan.run.players.size();
    if (count == 1)
        return "Each plays the player " + sideNames(plan.run.players).names[0];
    return "Each plays the same " + std::to_string(count) + " players";
}

// Prints from top to bottom: what was asked and played, the pairs left out, the verdict of a
// sequential test, the table, then the notes. Prose is wrapped to the terminal, while the table's
// rows have fixed columns and are not.
static void printTable(FILE *out, int width, const ComparisonPlan &plan, const ComparisonResult &result,
                       const ComparisonFigures &f)
{
    const size_t prose = proseWidth(width);
    const MatchForm *form = &plan.run.form;
    const PairedDifference &p = f.paired;
    std::string head;
    if (plan.sequential)
        head = formattedText("Sequential test: does A = %s gain %g normalised Elo over B = %s, or only %g? ",
                             f.nameA.c_str(), plan.sprt.elo1, f.nameB.c_str(), plan.sprt.elo0);
    else
        head = "A = " + f.nameA + " against B = " + f.nameB + ", paired by match. ";
    // Both endings complete this sentence. A sequential test gives its limits here and its actual
    // counts in the verdict; a plain comparison has no verdict, so its counts must come here.
    head += opponentsText(plan) + " at the same match seconds, in matches of " + matchWords(form);
    if (plan.sequential)
        head += formattedText("; alpha %g, beta %g, at most %lld matches (%lld pairs), the first look after %lld pairs.",
                              plan.sprt.alpha, plan.sprt.beta, static_cast<long long>(plan.run.matches),
                              static_cast<long long>(plan.sprt.maxPairs), static_cast<long long>(result.limits.firstLook));
    else
        head += formattedText(": %s, %s.", counted(result.matches, "match", "matches").c_str(),
                              counted(p.pairs, "pair", "pairs").c_str());
    fprintf(out, "%s\n", wrappedParagraphs(head, prose).c_str());
    fputs(repeatLines(plan.run).c_str(), out);
    if (result.droppedPairs > 0)
        fprintf(out, "%s\n",
                wrappedParagraphs(formattedText("%s left out: one of their two matches was forfeited or not played.",
                                                counted(result.droppedPairs, "pair", "pairs").c_str()),
                                  prose)
                    .c_str());
    fputc('\n', out);

    if (plan.sequential) {
        std::string verdict;
        const long long pairs = static_cast<long long>(result.outcomes.pairs);
        // The accepted gain is named first, so the two branches pass elo0 and elo1 in opposite
        // order. result.matches includes the match that held the deciding pair, so the match
        // number here counts from 1: "in match 120" is 119 in the row's stopped_at_match.
        if (result.state == SprtAcceptsH1)
            verdict = formattedText("H1 accepted: a gain of %g rather than %g, after %lld pairs, in match %lld.",
                                    plan.sprt.elo1, plan.sprt.elo0, pairs, static_cast<long long>(result.matches));
        else if (result.state == SprtAcceptsH0)
            verdict = formattedText("H0 accepted: a gain of %g rather than %g, after %lld pairs, in match %lld.",
                                    plan.sprt.elo0, plan.sprt.elo1, pairs, static_cast<long long>(result.matches));
        else
            verdict = formattedText("Undecided after %lld pairs in %lld matches, the most allowed.", pairs,
                                    static_cast<long long>(result.matches));
        verdict += formattedText(" The log-likelihood ratio is %.3f, its bounds %.3f and %.3f.",
                                 result.logLikelihoodRatio, result.limits.lower, result.limits.upper);
        fprintf(out, "%s\n\n", wrappedParagraphs(verdict, prose).c_str());
    }

    const double scale = differenceScale(form);
    // Applies to scores and differences; normalised Elo has one decimal in every form.
    const int decimals = form->kind == FormKaggle ? 1 : 2;
    const char *intervalHead = plan.sequential ? "95% interval after the stop" : "95% interval by pair";
    fprintf(out, "%-16s %10s  %10s  %s\n", "", "mean score", "difference", intervalHead);
    // The precision of 16 cuts a long name, so that it cannot push the columns apart. The full
    // names are in the opening paragraph.
    fprintf(out, "%-16.16s %10.*f\n", f.nameA.c_str(), decimals, scoreOnScale(form, p.meanA));
    fprintf(out, "%-16.16s %10.*f\n", f.nameB.c_str(), decimals, scoreOnScale(form, p.meanB));
    // Pairs that do not spread have no estimate after the stop: the
    // difference is what every pair showed.
    const bool spread = p.spread == SpreadMeasured;
    // One flag picks the difference, the Elo and both intervals, so a figure never stands beside
    // an interval of the other kind. The mean scores stay as measured, so after a sequential stop
    // the A - B row need not equal the one mean less the other.
    const bool after = plan.sequential && spread;
    const double difference = after ? f.estimateDifference : p.difference;
    const Interval interval = after ? f.estimateDifferenceInterval : p.interval;
    const double elo = after ? f.estimate.normalisedElo : p.normalisedElo;
    const Interval eloInterval = after ? f.estimate.normalisedEloInterval : p.normalisedEloInterval;
    // Without a measured spread the interval's column holds the reason in words instead of
    // numbers.
    fprintf(out, "%-16s %10s  %10s  %s\n", "A - B", "", signedText(scale * difference, decimals).c_str(),
            spread ? intervalText({scale * interval.low, scale * interval.high}, decimals).c_str()
                   : p.spread == SpreadNone ? "no spread" : "one pair");
    fprintf(out, "%-16s %10s  %10s  %s\n", "normalised Elo", "", p.pairs >= 2 ? signedText(elo, 1).c_str() : "n/a",
            spread ? intervalText(eloInterval, 1).c_str() : "");
    std::string notes = "Scores in " + differenceUnit(form) + "; normalised Elo is the pairs' mean over their " +
                        "standard deviation, times 800 / ln 10 / sqrt 2.";
    // The table shows the adjusted figures, so the plain interval at the stop is given here for
    // readers who want to set the two side by side.
    if (plan.sequential && spread && !f.estimate.plain)
        notes += " The estimate and interval after the stop allow for it: over many tests the interval covers the "
                 "true difference 95% of the time (docs/sequential-test.md). The plain interval at the stop, " +
                 intervalText(p.normalisedEloInterval, 1) + " normalised Elo around " + signedText(p.normalisedElo, 1) +
                 ", is biased towards the bound reached.";
    if (plan.sequential && spread && f.estimate.plain)
        notes += " The test could only stop at its first look, its truth far beyond its bounds: the interval is the "
                 "plain one there, which no choice of stop biases.";
    // varianceSaved is a fraction, so 0.4 reads as 40%. Fewer than two pairs, or scores that do
    // not vary, leave nothing to compare, and the sentence is dropped.
    if (p.pairs >= 2 && p.independentVariance > 0.0)
        notes += formattedText(" A pair's difference varies %.3g; the two scores vary %.3g together, as two runs "
                               "played apart would: the pairing saves %.0f%% of the matches for the same width "
                               "(the scores' correlation %.2f).",
                               p.pairedVariance, p.independentVariance, 100.0 * p.varianceSaved, p.correlation);
    fprintf(out, "\n%s\n", wrappedParagraphs(notes, prose).c_str());
}

// Which columns the row has depends on plan.sequential alone, not on how the run went. A figure
// that could not be had is passed as NaN under its usual name, so rows of the same kind of
// comparison line up.
static DataRow comparisonRow(const ComparisonPlan &plan, const ComparisonResult &result, const ComparisonFigures &f)
{
    const MatchForm *form = &plan.run.form;
    const PairedDifference &p = f.paired;
    const double scale = differenceScale(form);
    const bool spread = p.spread == SpreadMeasured;
    // For figures that divide by the pairs' deviation and so mean nothing without a spread. The
    // plain interval has a looser condition, anything but SpreadUnread, so pairs that all agree
    // still get ci95 values while their Elo is NaN.
    const auto measured = [spread](double value) { return spread ? value : NAN; };
    DataRow row = {
        countField("seed", plan.run.seed),
        textField("key", planHasPrograms(plan.run) ? runKeyText(&plan.run.key) : std::string()),
        textField("form", matchFormName(form)),
        textField("a", f.nameA),
        textField("a_command", plan.run.enemies[0].command()),
        textField("b", f.nameB),
        textField("b_command", plan.run.enemies[1].command()),
        textField("against", plan.eachOther ? "each other" : "players"),
        countField("opponents", pairsPerMatch(plan)),
        countField("matches", result.matches),
        countField("pairs", p.pairs),
        countField("dropped_pairs", result.droppedPairs),
        numberField("mean_a", p.pairs > 0 ? p.meanA : NAN),
        numberField("mean_b", p.pairs > 0 ? p.meanB : NAN),
        numberField("difference", p.pairs > 0 ? p.difference : NAN),
        numberField("ci95_low", p.spread != SpreadUnread ? p.interval.low : NAN),
        numberField("ci95_high", p.spread != SpreadUnread ? p.interval.high : NAN),
        numberField("standard_error", p.standardError),
        textField("spread", spreadName(p.spread)),
        textField("unit", differenceUnit(form)),
        numberField("difference_in_unit", p.pairs > 0 ? scale * p.difference : NAN),
        numberField("ci95_low_in_unit", p.spread != SpreadUnread ? scale * p.interval.low : NAN),
        numberField("ci95_high_in_unit", p.spread != SpreadUnread ? scale * p.interval.high : NAN),
        numberField("normalised_elo", measured(p.normalisedElo)),
        numberField("normalised_elo_ci95_low", measured(p.normalisedEloInterval.low)),
        numberField("normalised_elo_ci95_high", measured(p.normalisedEloInterval.high)),
        numberField("paired_variance", p.pairs >= 2 ? p.pairedVariance : NAN),
        numberField("independent_variance", p.pairs >= 2 ? p.independentVariance : NAN),
        numberField("variance_saved", p.pairs >= 2 ? p.varianceSaved : NAN),
        numberField("correlation", p.pairs >= 2 ? p.correlation : NAN),
    };
    if (!plan.sequential)
        return row;
    // Three lists of equal length: entry i of each belongs to the same point of the path, in the
    // order the points were recorded.
    std::vector<long long> pathMatches, pathPairs;
    std::vector<double> pathRatios;
    for (const PathPoint &point : result.path) {
        pathMatches.push_back(point.matches);
        pathPairs.push_back(point.pairs);
        pathRatios.push_back(point.logLikelihoodRatio);
    }
    // The estimates after the stop get names of their own beside the plain figures above, so a
    // reader of the data has both, where the table shows one set and mentions the other in its
    // notes.
    const DataRow test = {
        numberField("elo0", plan.sprt.elo0),
        numberField("elo1", plan.sprt.elo1),
        numberField("alpha", plan.sprt.alpha),
        numberField("beta", plan.sprt.beta),
        countField("max_matches", plan.run.matches),
        countField("first_look_pairs", result.limits.firstLook),
        textField("verdict", stateName(result.state)),
        // The match (from 0, as --per-match counts them) whose pair decided.
        numberField("stopped_at_match", result.state == SprtUndecided ? NAN : static_cast<double>(result.matches - 1)),
        numberField("llr", result.logLikelihoodRatio),
        numberField("llr_lower", result.limits.lower),
        numberField("llr_upper", result.limits.upper),
        textField("estimate_kind", f.estimate.plain ? "plain" : "stagewise"),
        numberField("estimate_normalised_elo", measured(f.estimate.normalisedElo)),
        numberField("estimate_ci95_low", measured(f.estimate.normalisedEloInterval.low)),
        numberField("estimate_ci95_high", measured(f.estimate.normalisedEloInterval.high)),
        numberField("estimate_difference", measured(f.estimateDifference)),
        numberField("estimate_difference_ci95_low", measured(f.estimateDifferenceInterval.low)),
        numberField("estimate_difference_ci95_high", measured(f.estimateDifferenceInterval.high)),
        countField("llr_every", plan.pathEvery),
        listField("path_matches", pathMatches),
        listField("path_pairs", pathPairs),
        numberListField("path_llr", pathRatios),
    };
    // Appended at the end, so the columns shared with a plain comparison keep their positions.
    row.insert(row.end(), test.begin(), test.end());
    return row;
}

void printComparison(FILE *out, OutputFormat format, int width, const ComparisonPlan &plan,
                     const ComparisonResult &result)
{
    // Worked out before the format is looked at, so the table and the row rest on the same
    // numbers.
    const ComparisonFigures figures = figuresOf(plan, result);
    if (format == FormatTable)
        printTable(out, width, plan, result, figures);
    else
        printRows(out, format, {comparisonRow(plan, result, figures)});
}

// Works on a result that is still growing. The interval is the plain one by pair, so it carries no
// allowance for the looks a sequential test has taken.
std::string comparisonStatus(const ComparisonPlan &plan, const ComparisonResult &result)
{
    const PairedDifference p = pairedDifference(&result.sums);
    const MatchForm *form = &plan.run.form;
    // Half the interval's width, for the "+-" form: 4 to 16 becomes "+- 6.0". It goes unused until
    // the spread is measured, the text being "nElo n/a" until then.
    const double half = 0.5 * (p.normalisedEloInterval.high - p.normalisedEloInterval.low);
    const std::string elo = p.spread == SpreadMeasured
                                ? "nElo " + signedText(p.normalisedElo, 1) + " +- " + formattedText("%.1f", half)
                                : "nElo n/a";
    // What says how near the end is comes first, where a narrow terminal
    // cuts the line last.
    const std::string test = plan.sequential ? formattedText("LLR %.2f of %.2f..%.2f, ", result.logLikelihoodRatio,
                                                             result.limits.lower, result.limits.upper)
                                             : std::string();
    return formattedText("match %lld of %lld: %sA %.2f B %.2f, %s, %s",
                         static_cast<long long>(result.matches), static_cast<long long>(plan.run.matches),
                         test.c_str(), scoreOnScale(form, p.meanA), scoreOnScale(form, p.meanB), elo.c_str(),
                         counted(p.pairs, "pair", "pairs").c_str());
}
