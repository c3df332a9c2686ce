#ifndef JANKEN_STATS_WORKER_ROOM_H
#define JANKEN_STATS_WORKER_ROOM_H

#include <stdint.h>

#include <string>

#include "console/process_room.h"
#include "stats/run.h"

// How many of `jobs` workers, each with its own copy of every strategy
// program of the plan running, fit in what the system leaves this process
// (`room`): open files and its user's processes and threads. 0 when not
// even one does. When fewer than `jobs` fit, `why` names the limit.
int32_t workersThatFit(const RunPlan &plan, int32_t jobs, const ProcessRoom &room, std::string *why);

#endif
