#ifndef JANKEN_CONSOLE_SANDBOX_H
#define JANKEN_CONSOLE_SANDBOX_H

#include <stdint.h>

#include <string>
#include <vector>

// A sandbox for a program from a stranger, made by bubblewrap (Linux): its
// own user, process, mount, network, IPC and host-name namespaces, with no
// network but its own loopback; the system read-only, a private writable
// /tmp (and /run) of its own, a /proc of its own processes only, no
// terminal, a small environment; and limits on its
// processes and threads, on the memory each process takes for data, and on
// each one's CPU time. As root, the program runs as the user nobody, whom
// the limit on processes holds.
struct SandboxLimits {
    int64_t memoryMb;  // data memory of each process, and the size of its /tmp
    int32_t processes;  // processes and threads of one copy together
    int32_t cpuSeconds;  // CPU time of each process, over its whole life
};

// Whether programs can be run in a sandbox here: bubblewrap (`bwrap`) and
// util-linux's `prlimit` (and `setpriv`, as root) found on PATH, and one
// sandbox made and run. False with a one-line reason otherwise, always on
// a system other than Linux.
bool prepareSandbox(const SandboxLimits &limits, std::string *why);

// The program and its arguments that run `/bin/sh -c line` in a sandbox of
// its own, with the tools prepareSandbox found; `line` is run from the
// current directory, which the sandbox shows read-only, as it does the
// folders of the files that `line` names under /tmp and /var/tmp. POSIX
// only: elsewhere prepareSandbox refuses.
std::vector<std::string> sandboxCommand(const std::string &line, const SandboxLimits &limits);

#endif
