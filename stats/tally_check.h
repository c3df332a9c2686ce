#ifndef JANKEN_STATS_TALLY_CHECK_H
#define JANKEN_STATS_TALLY_CHECK_H

#include <stdint.h>

#include <string>

#include "stats/pairing_tally.h"

// Whether a pairing's sums, read back from a file, could have come from
// at most `matches` matches of `form`: every count within what those
// matches can give and agreeing with the others, so that no sum of them,
// nor of the whole run's parts, can overflow. `handsOfDecisiveOnly`: the
// enemy's hands count its decisive attempts only (the balanced enemy). On
// failure `why` says which sums are at fault.
bool tallyFitsMatches(const PairingTally &tally, int64_t matches, const MatchForm *form, bool handsOfDecisiveOnly,
                      std::string *why);

#endif
