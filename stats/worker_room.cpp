#include "stats/worker_room.h"

#include <algorithm>

// A copy of a program holds three pipes' ends, and while it starts three
// more; it is a process (with a shell before it where the command needs
// one) and has a thread that relays its standard error.
static const int64_t FILES_A_PROGRAM = 3;
static const int64_t FILES_A_START = 3;
static const int64_t TASKS_A_PROGRAM = 3;
// What the rest of the run may open or start besides: the heat map's file,
// the standard streams' copies, the interrupt watcher.
static const int64_t FILES_SPARE = 16;
static const int64_t TASKS_SPARE = 8;

int32_t workersThatFit(const RunPlan &plan, int32_t jobs, const ProcessRoom &room, std::string *why)
{
    const int64_t programs = programCount(plan.enemies, plan.players);
    if (programs == 0)
        return jobs;
    int64_t fit = jobs;
    const auto limitTo = [&](int64_t left, int64_t spare, int64_t limit, int64_t each, const char *what,
                             const char *option) {
        if (left < 0)
            return;
        const int64_t workers = std::max<int64_t>(0, left - spare) / each;
        if (workers >= fit)
            return;
        fit = workers;
        *why = "the limit of " + std::to_string(limit) + " " + what + " (" + option + ") leaves room for " +
               std::to_string(workers) + " worker" + (workers == 1 ? "" : "s") + ", each with its " +
               std::to_string(programs) + " program" + (programs == 1 ? "" : "s") + " needing " +
               std::to_string(each) + " of them";
    };
    // A sandbox's start holds three more: the ends passed to it.
    const int64_t starting = FILES_A_START + (plan.limits.sandboxed ? 3 : 0);
    limitTo(room.files, FILES_SPARE, room.fileLimit, FILES_A_PROGRAM * programs + starting, "open files", "ulimit -n");
    // A sandbox is one more process: bubblewrap's, outside it.
    const int64_t tasks = TASKS_A_PROGRAM + (plan.limits.sandboxed ? 1 : 0);
    limitTo(room.tasks, TASKS_SPARE, room.taskLimit, 1 + tasks * programs, "processes and threads of its user",
            "ulimit -u");
    return static_cast<int32_t>(fit);
}
