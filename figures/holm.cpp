#include "figures/holm.h"

#include <math.h>

#include <algorithm>

std::vector<double> holmAdjusted(const std::vector<double> &pValues)
{
    const size_t count = pValues.size();
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pValues[a] < pValues[b]; });
    std::vector<double> adjusted(count);
    // The running maximum makes the step-down stop at the first value it
    // keeps: every larger p-value is adjusted to at least as much.
    double highest = 0.0;
    for (size_t k = 0; k < count; ++k) {
        const double scaled = fmin(1.0, static_cast<double>(count - k) * pValues[order[k]]);
        highest = fmax(highest, scaled);
        adjusted[order[k]] = highest;
    }
    return adjusted;
}
