#ifndef JANKEN_STATS_SHARD_H
#define JANKEN_STATS_SHARD_H

#include <stdio.h>

#include <string>
#include <vector>

#include "stats/run.h"

// A run split over machines: each shard plays a part of every pairing's
// matches and writes its raw sums as JSON; the shards of one run merge
// into the tallies the whole run would have given.

// Writes the sums of the plan's shard, and what identifies its run.
void writeShard(FILE *out, const RunPlan &plan, const std::vector<PairingTally> &tallies);

// Reads the shards of one run, each named once, and joins them into the
// whole run's plan and tallies. On failure, `error` is one line naming the
// file at fault.
bool mergeShards(const std::vector<std::string> &paths, RunPlan *plan, std::vector<PairingTally> *tallies,
                 std::string *error);

#endif
