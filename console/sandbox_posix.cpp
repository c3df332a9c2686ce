#include "console/sandbox.h"

#include <algorithm>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/child_process.h"

namespace {

// What prepareSandbox found; read-only afterwards.
struct SandboxTools {
    std::string bwrap;
    std::string prlimit;
    std::string setpriv;  // as root only
    std::string directory;  // the current one, run from inside
    std::vector<std::string> emptied;  // /tmp, and /run and /var/tmp where there are such
};

SandboxTools tools;

// Nobody's ids, for a bench that runs as root.
const char NOBODY[] = "65534";

// `name` on PATH, as an executable file's full path; "" when there is none.
std::string onPath(const char *name)
{
    const char *path = getenv("PATH");
    std::string rest = path != nullptr && *path != '\0' ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find(':', start);
        if (end == std::string::npos)
            end = rest.size();
        const std::string directory = end > start ? rest.substr(start, end - start) : ".";
        const std::string candidate = directory + "/" + name;
        struct stat status;
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

// Only what a program needs of the environment: the bench's own variables
// (tokens, paths of its user) are none of its business.
const char *const KEPT_VARIABLES[] = {"PATH", "LANG", "LC_ALL", "LC_CTYPE", "TZ"};

// Runs `true` in a sandbox once, as a program would be run: true, or
// bubblewrap's first line of complaint in `why`.
bool tryOnce(const SandboxLimits &limits, std::string *why)
{
    int error = 0;
    ChildProcess *child = startChildProcess("true", &error, &limits);
    if (child == nullptr) {
        *why = "cannot run " + (tools.setpriv.empty() ? tools.bwrap : tools.setpriv) + ": " + strerror(error);
        return false;
    }
    // Bounded, should bubblewrap hang: some half a minute.
    std::string said;
    char buffer[512];
    size_t count = 0;
    while (readChildErrors(child, buffer, sizeof buffer, &count, 30000) == ChildIoDone) {
        if (said.size() < 4096)
            said.append(buffer, count);
    }
    ChildEnding ending = {0, 0};
    const bool ended = waitForChild(child, 30000, &ending);
    endChildProcess(child);
    if (ended && ending.exitStatus == 0 && ending.signalNumber == 0)
        return true;
    said = said.substr(0, said.find('\n'));
    *why = "bubblewrap could not make one here" + (said.empty() ? std::string() : ": " + said);
    return false;
}

// The words of a shell line as sh splits them, quotes taken off, nothing
// expanded: enough to find the files that a command names.
std::vector<std::string> lineWords(const std::string &line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (strchr(" \t\n;&|<>()", c) != nullptr) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const size_t end = line.find('\'', at + 1);
            word += line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            at = end == std::string::npos ? line.size() : end;
        } else if (c == '"') {
            for (++at; at < line.size() && line[at] != '"'; ++at) {
                if (line[at] == '\\' && at + 1 < line.size() && strchr("\"\\$`", line[at + 1]) != nullptr)
                    ++at;
                word += line[at];
            }
        } else if (c == '\\' && at + 1 < line.size()) {
            word += line[++at];
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

bool isUnder(const std::string &path, const std::string &folder)
{
    return path.compare(0, folder.size() + 1, folder + "/") == 0;
}

// What `line` names (a word, or what follows the = of --option=path) that
// lies in /tmp or /var/tmp, which the sandbox empties: each one's folder,
// or the file itself where its folder is that place. Shown read-only, so
// that a program kept under /tmp runs as it would outside. Not /run,
// whose sockets stay out of reach whatever a command names.
std::vector<std::string> namedPaths(const std::string &line)
{
    const std::vector<std::string> masked = {"/tmp", "/var/tmp"};
    std::vector<std::string> shown;
    for (const std::string &word : lineWords(line)) {
        const size_t equals = word.find('=');
        for (const std::string &named : {word, equals == std::string::npos ? std::string() : word.substr(equals + 1)}) {
            if (named.empty())
                continue;
            char *real = realpath((named[0] == '/' ? named : tools.directory + "/" + named).c_str(), nullptr);
            if (real == nullptr)
                continue;
            std::string path = real;
            free(real);
            struct stat status;
            if (stat(path.c_str(), &status) != 0)
                continue;
            if (!S_ISDIR(status.st_mode)) {
                const std::string folder = path.substr(0, path.rfind('/'));
                if (std::find(masked.begin(), masked.end(), folder) == masked.end())
                    path = folder;
            }
            const bool inside = std::any_of(masked.begin(), masked.end(),
                                            [&path](const std::string &place) { return isUnder(path, place); });
            if (inside && std::find(shown.begin(), shown.end(), path) == shown.end())
                shown.push_back(path);
        }
    }
    return shown;
}

}  // namespace

bool prepareSandbox(const SandboxLimits &limits, std::string *why)
{
#ifndef __linux__
    (void)limits;
    *why = "no sandbox on this system: it is made of Linux namespaces, by bubblewrap";
    return false;
#else
    tools.bwrap = onPath("bwrap");
    if (tools.bwrap.empty()) {
        *why = "bubblewrap (bwrap) is not on PATH (Debian: apt-get install bubblewrap)";
        return false;
    }
    tools.prlimit = onPath("prlimit");
    if (tools.prlimit.empty()) {
        *why = "prlimit is not on PATH (Debian: util-linux)";
        return false;
    }
    if (geteuid() == 0) {
        tools.setpriv = onPath("setpriv");
        if (tools.setpriv.empty()) {
            *why = "setpriv is not on PATH, to run programs as nobody (Debian: util-linux)";
            return false;
        }
    }
    char *directory = getcwd(nullptr, 0);
    tools.directory = directory != nullptr ? directory : "/";
    free(directory);
    tools.emptied = {"/tmp"};
    for (const char *place : {"/run", "/var/tmp"}) {
        struct stat status;
        if (stat(place, &status) == 0 && S_ISDIR(status.st_mode))
            tools.emptied.push_back(place);
    }
    return tryOnce(limits, why);
#endif
}

std::vector<std::string> sandboxCommand(const std::string &line, const SandboxLimits &limits)
{
    std::vector<std::string> words;
    // As root, the sandbox's user is nobody outside it too: a limit on
    // processes does not hold root, and a stranger's program is better
    // no one's.
    if (!tools.setpriv.empty())
        words = {tools.setpriv, std::string("--reuid=") + NOBODY, std::string("--regid=") + NOBODY,
                 "--clear-groups", "--"};
    const std::string memory = std::to_string(limits.memoryMb * 1024 * 1024);
    const std::vector<std::string> sandbox = {
        tools.bwrap, "--unshare-user", "--unshare-pid", "--unshare-net", "--unshare-ipc", "--unshare-uts",
        "--unshare-cgroup-try", "--die-with-parent", "--cap-drop", "ALL",
        // The system read-only; places to write, and the sockets of /run,
        // its own and empty. No terminal: /dev/tty is /dev/null. (A session
        // of its own would do that too, but would put it in a group of the
        // scheduler's of its own, which costs each attempt a switch.)
        "--ro-bind", "/", "/", "--dev", "/dev", "--ro-bind", "/dev/null", "/dev/tty", "--proc", "/proc", "--size",
        memory, "--tmpfs", "/tmp",
        "--clearenv", "--setenv", "HOME", "/tmp", "--setenv", "TMPDIR", "/tmp"};
    words.insert(words.end(), sandbox.begin(), sandbox.end());
    // The others than /tmp, whose own comes above with HOME and TMPDIR.
    for (size_t place = 1; place < tools.emptied.size(); ++place) {
        const std::vector<std::string> mask = {"--size", memory, "--tmpfs", tools.emptied[place]};
        words.insert(words.end(), mask.begin(), mask.end());
    }
    // The directory the bench runs from, where a command's relative paths
    // lead, is shown read-only wherever it is, and so are the folders of
    // the files that the command names.
    std::vector<std::string> shown = namedPaths(line);
    if (std::any_of(tools.emptied.begin(), tools.emptied.end(),
                    [](const std::string &place) { return isUnder(tools.directory, place); }) &&
        std::find(shown.begin(), shown.end(), tools.directory) == shown.end())
        shown.insert(shown.begin(), tools.directory);
    for (const std::string &path : shown) {
        const std::vector<std::string> bind = {"--ro-bind", path, path};
        words.insert(words.end(), bind.begin(), bind.end());
    }
    words.push_back("--chdir");
    words.push_back(tools.directory);
    for (const char *name : KEPT_VARIABLES) {
        if (const char *value = getenv(name)) {
            words.push_back("--setenv");
            words.push_back(name);
            words.push_back(value);
        }
    }
    // The limits within the sandbox's own user namespace, where the count
    // of processes is the sandbox's alone. CPU time: SIGXCPU, and SIGKILL a
    // second later for a program that ignores it.
    const std::vector<std::string> limited = {
        "--", tools.prlimit, "--nproc=" + std::to_string(limits.processes), "--data=" + memory,
        "--cpu=" + std::to_string(limits.cpuSeconds) + ":" + std::to_string(limits.cpuSeconds + 1), "--",
        "/bin/sh", "-c", line};
    words.insert(words.end(), limited.begin(), limited.end());
    return words;
}
