#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

#include "console/child_process.h"

struct ChildProcess {
    HANDLE process;
    HANDLE job;  // the child and everything it starts
    HANDLE input;  // our ends of its pipes
    HANDLE output;
    HANDLE errors;
    int slot;  // in the table below
};

// The jobs of the children still running, for the console's Ctrl+C
// handler, which runs on a thread of its own.
static const int MAX_CHILDREN = 4096;
static std::atomic<HANDLE> runningJobs[MAX_CHILDREN];

// Children are started one at a time: the ends of a child's pipes are
// inheritable only while it is being created, so that no other child
// inherits them and holds them open after this one has gone.
static std::mutex starting;

// The pipes' buffers: a write blocks only when the child has left this
// much of its input unread, which a child that answers each go never does.
static const DWORD PIPE_BUFFER = 1 << 20;

void killEveryChildProcess()
{
    for (int slot = 0; slot < MAX_CHILDREN; ++slot) {
        const HANDLE job = runningJobs[slot].load();
        if (job != nullptr)
            TerminateJobObject(job, 1);
    }
}

static bool makePipe(HANDLE *ours, HANDLE *theirs, bool theyRead)
{
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, PIPE_BUFFER))
        return false;
    *ours = theyRead ? writeEnd : readEnd;
    *theirs = theyRead ? readEnd : writeEnd;
    SetHandleInformation(*ours, HANDLE_FLAG_INHERIT, 0);
    return true;
}

bool isShortOfResources(int error)
{
    return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY || error == ERROR_NO_SYSTEM_RESOURCES ||
           error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NOT_ENOUGH_QUOTA;
}

ChildProcess *startChildProcess(const char *command, int *error, const SandboxLimits *)
{
    std::lock_guard<std::mutex> held(starting);
    HANDLE input = nullptr, output = nullptr, errors = nullptr;
    HANDLE childInput = nullptr, childOutput = nullptr, childErrors = nullptr;
    if (!makePipe(&input, &childInput, true) || !makePipe(&output, &childOutput, false) ||
        !makePipe(&errors, &childErrors, false)) {
        *error = static_cast<int>(GetLastError());
        for (HANDLE handle : {input, childInput, output, childOutput, errors, childErrors}) {
            if (handle != nullptr)
                CloseHandle(handle);
        }
        return nullptr;
    }
    // Ended when its last handle closes: if this process dies unawares,
    // its children go with it.
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = childErrors;
    PROCESS_INFORMATION started = {};
    std::string line = std::string("cmd.exe /c ") + command;
    // Suspended until it is in its job, so that nothing it starts escapes.
    const BOOL created = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started);
    const DWORD createError = GetLastError();
    CloseHandle(childInput);
    CloseHandle(childOutput);
    CloseHandle(childErrors);
    if (!created) {
        *error = static_cast<int>(createError);
        CloseHandle(input);
        CloseHandle(output);
        CloseHandle(errors);
        if (job != nullptr)
            CloseHandle(job);
        return nullptr;
    }
    if (job != nullptr)
        AssignProcessToJobObject(job, started.hProcess);
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    ChildProcess *child = new ChildProcess{started.hProcess, job, input, output, errors, -1};
    for (int slot = 0; job != nullptr && slot < MAX_CHILDREN; ++slot) {
        HANDLE empty = nullptr;
        if (runningJobs[slot].compare_exchange_strong(empty, job)) {
            child->slot = slot;
            break;
        }
    }
    return child;
}

void holdPipeSignalOnThisThread()
{
}

ChildIo writeToChild(ChildProcess *child, const char *bytes, size_t count, int timeoutMs, int64_t *waitedUs)
{
    (void)timeoutMs;  // see PIPE_BUFFER
    if (waitedUs != nullptr)
        *waitedUs = 0;
    size_t done = 0;
    while (done < count) {
        DWORD written = 0;
        if (!WriteFile(child->input, bytes + done, static_cast<DWORD>(count - done), &written, nullptr)) {
            const DWORD error = GetLastError();
            return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ? ChildIoEnded : ChildIoFailed;
        }
        done += written;
    }
    return ChildIoDone;
}

static bool hasExited(ChildProcess *child)
{
    return WaitForSingleObject(child->process, 0) == WAIT_OBJECT_0;
}

// Anonymous pipes cannot wait with a time limit: what they hold is looked
// at, and between looks the thread yields, then sleeps a millisecond.
static ChildIo readPipe(HANDLE pipe, char *buffer, size_t size, size_t *count, int timeoutMs,
                        ChildProcess *exitWatch, bool *exited)
{
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (int looks = 0;; ++looks) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE ? ChildIoEnded : ChildIoFailed;
        if (available > 0) {
            DWORD got = 0;
            const DWORD wanted = available < size ? available : static_cast<DWORD>(size);
            if (!ReadFile(pipe, buffer, wanted, &got, nullptr))
                return GetLastError() == ERROR_BROKEN_PIPE ? ChildIoEnded : ChildIoFailed;
            *count = got;
            return ChildIoDone;
        }
        if (GetTickCount64() >= deadline) {
            if (exited != nullptr)
                *exited = exitWatch != nullptr && hasExited(exitWatch);
            return ChildIoTimedOut;
        }
        if (looks < 64)
            SwitchToThread();
        else
            Sleep(1);
    }
}

ChildIo readFromChild(ChildProcess *child, char *buffer, size_t size, size_t *count, int timeoutMs,
                      bool *exited, int64_t *waitedUs)
{
    const ULONGLONG start = GetTickCount64();
    const ChildIo result = readPipe(child->output, buffer, size, count, timeoutMs, child, exited);
    if (waitedUs != nullptr)
        *waitedUs = static_cast<int64_t>(GetTickCount64() - start) * 1000;
    return result;
}

ChildIo readChildErrors(ChildProcess *child, char *buffer, size_t size, size_t *count, int timeoutMs)
{
    return readPipe(child->errors, buffer, size, count, timeoutMs, nullptr, nullptr);
}

static void endingOf(ChildProcess *child, ChildEnding *ending)
{
    DWORD code = 0;
    GetExitCodeProcess(child->process, &code);
    ending->exitStatus = static_cast<int>(code);
    ending->signalNumber = 0;
}

bool waitForChild(ChildProcess *child, int timeoutMs, ChildEnding *ending)
{
    if (WaitForSingleObject(child->process, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0)
        return false;
    // Whatever it left running goes with it.
    if (child->job != nullptr)
        TerminateJobObject(child->job, 1);
    endingOf(child, ending);
    return true;
}

void killChildProcess(ChildProcess *child, ChildEnding *ending)
{
    if (child->job != nullptr)
        TerminateJobObject(child->job, 1);
    else
        TerminateProcess(child->process, 1);
    WaitForSingleObject(child->process, 5000);
    if (ending != nullptr)
        endingOf(child, ending);
}

void endChildProcess(ChildProcess *child)
{
    if (child == nullptr)
        return;
    killChildProcess(child, nullptr);
    if (child->slot >= 0)
        runningJobs[child->slot].store(nullptr);
    CloseHandle(child->input);
    CloseHandle(child->output);
    CloseHandle(child->errors);
    CloseHandle(child->process);
    if (child->job != nullptr)
        CloseHandle(child->job);
    delete child;
}
