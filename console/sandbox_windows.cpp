/*
 * Refuses every sandbox on Windows, whatever the limits, with a fixed reason.
 */
#include "console/sandbox.h"

bool prepareSandbox(const SandboxLimits &, std::string *why)
{
    *why = "no sandbox on Windows: it is made of Linux namespaces, by bubblewrap";
    return false;
}
