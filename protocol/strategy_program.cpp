#include "protocol/strategy_program.h"

#include <signal.h>
#include <stdio.h>
#include <string.h>


std::string ProgramIdentity::name() const
{
    std::lock_guard<std::mutex> held(lock_);
    return name_.empty() ? command_ : name_;
}

void ProgramIdentity::setName(const std::string &name)
{
    std::lock_guard<std::mutex> held(lock_);
    name_ = name;
}

std::string ProgramIdentity::givenUp() const
{
    std::lock_guard<std::mutex> held(lock_);
    return !started_ && failedStarts_ >= MAX_FAILED_STARTS ? lastStartFailure_ : std::string();
}

bool isProgramName(const std::string &name)
{
    if (name.empty() || name.size() > MAX_PROGRAM_LINE)
        return false;
    for (const char c : name) {
        if (c <= 0x20 || c >= 0x7F)
            return false;
    }
    return true;
}

static std::string secondsText(int32_t ms)
{
    char text[32];
    if (ms % 1000 == 0)
        snprintf(text, sizeof text, "%d s", ms / 1000);
    else
        snprintf(text, sizeof text, "%d ms", ms);
    return text;
}

static StrategyProgram *programOf(void *context)
{
    return static_cast<StrategyProgram *>(context);
}

StrategyProgram::StrategyProgram(std::shared_ptr<ProgramIdentity> identity, const ProgramLimits &limits)
    : identity_(std::move(identity)), limits_(limits),
      firstLate_("gave no answer within " + secondsText(limits.matchMs) + " and " + secondsText(limits.goMs) +
                 " of the match line and its first go"),
      goLate_("gave no answer within " + secondsText(limits.goMs) + " of go"),
      budgetLate_("used up its " + secondsText(limits.budgetMs) + " for the goes of the match")
{
    side_.context = this;
    side_.startMatch = [](void *context, uint32_t seed, const MatchForm *form) {
        return programOf(context)->startMatch(seed, form);
    };
    side_.startRound = [](void *context, int32_t round) { return programOf(context)->startRound(round); };
    side_.chooseHand = [](void *context) { return programOf(context)->chooseHand(); };
    side_.showAttempt = [](void *context, Hand own, Hand other) {
        return programOf(context)->showAttempt(own, other);
    };
}

StrategyProgram::~StrategyProgram()
{
    finish();
}

// A program's line as it can be shown in a one-line message: printable
// ASCII kept, the rest as \xNN, and cut short.
static std::string shown(const std::string &line)
{
    const size_t MAX_SHOWN = 40;
    std::string text;
    for (size_t i = 0; i < line.size() && i < MAX_SHOWN; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return "'" + text + (line.size() > MAX_SHOWN ? "...'" : "'");
}


static std::string signalName(int number)
{
    switch (number) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
#ifdef SIGKILL
    case SIGKILL:
        return "SIGKILL";
#endif
#ifdef SIGBUS
    case SIGBUS:
        return "SIGBUS";
#endif
#ifdef SIGPIPE
    case SIGPIPE:
        return "SIGPIPE";
#endif
#ifdef SIGXCPU
    case SIGXCPU:
        return "SIGXCPU, its limit of CPU time reached";
#endif
    default:
        return "signal " + std::to_string(number);
    }
}

bool StrategyProgram::fail(const std::string &reason)
{
    if (failure_.empty())
        failure_ = reason;
    return false;
}

// The reason when the program's pipe closed: it exited or was killed, or,
// still running, closed its side.
std::string StrategyProgram::howItEnded()
{
    ChildEnding ending;
    // An interpreter that has closed its output may still take a while to
    // exit on a loaded machine; its status says more than the closing.
    if (!waitForChild(child_, 1000, &ending))
        return "closed its output";
    if (ending.signalNumber != 0)
        return "was killed by " + signalName(ending.signalNumber);
    // bubblewrap, which the bench sees end, says that the program in the
    // sandbox was killed by signal N with the status 128 + N.
    if (limits_.sandboxed && ending.exitStatus > 128 && ending.exitStatus <= 128 + 64)
        return "was killed by " + signalName(ending.exitStatus - 128);
    std::string text = "exited with status " + std::to_string(ending.exitStatus);
    // A shell that ran the program reports its death by signal N so.
    if (ending.exitStatus > 128 && ending.exitStatus <= 128 + 64)
        text += " (a shell's way to say " + signalName(ending.exitStatus - 128) + ")";
    return text;
}

bool StrategyProgram::send(int32_t timeoutMs, const char *waitingFor, int64_t *waitedUs)
{
    if (outgoing_.empty())
        return true;
    const ChildIo result = writeToChild(child_, outgoing_.data(), outgoing_.size(), timeoutMs, waitedUs);
    outgoing_.clear();
    switch (result) {
    case ChildIoDone:
        return true;
    case ChildIoTimedOut:
        return fail(std::string("read none of its input within ") + secondsText(timeoutMs) + " of " + waitingFor);
    case ChildIoEnded: {
        // Its input closed: ended, or, still running, it closed that side.
        const std::string ended = howItEnded();
        return fail(ended == "closed its output" ? "closed its input" : ended);
    }
    default:
        return fail("its input could not be written");
    }
}

bool StrategyProgram::readLine(int32_t timeoutMs, const std::string &late, std::string *line, int64_t *waitedUs)
{
    // The time left is what the reads have waited, which is nothing as a
    // rule: the clock is read for waits only.
    int64_t waited = 0;
    for (;;) {
        const size_t end = incoming_.find('\n');
        if (end != std::string::npos) {
            size_t length = end;
            if (length > 0 && incoming_[length - 1] == '\r')
                length -= 1;
            if (length > MAX_PROGRAM_LINE)
                return fail("wrote a line longer than 1 KiB");
            line->assign(incoming_, 0, length);
            incoming_.erase(0, end + 1);
            return true;
        }
        if (incoming_.size() > MAX_PROGRAM_LINE + 1)
            return fail("wrote a line longer than 1 KiB");
        const int64_t left = timeoutMs - waited / 1000;
        bool exited = false;
        ChildIo result = ChildIoTimedOut;
        char buffer[4096];
        size_t count = 0;
        int64_t waitedNow = 0;
        if (left > 0)
            result = readFromChild(child_, buffer, sizeof buffer, &count, static_cast<int>(left), &exited, &waitedNow);
        waited += waitedNow;
        if (waitedUs != nullptr)
            *waitedUs = waited;
        switch (result) {
        case ChildIoDone:
            incoming_.append(buffer, count);
            break;
        case ChildIoTimedOut:
            if (exited)
                return fail(howItEnded());
            return fail(late);
        case ChildIoEnded:
            return fail(howItEnded());
        default:
            return fail("its output could not be read");
        }
    }
}

bool StrategyProgram::launch()
{
    failedAtStart_ = true;
    ProgramIdentity &identity = *identity_;
    bool neverStarted;
    {
        std::lock_guard<std::mutex> held(identity.lock_);
        neverStarted = !identity.started_;
    }
    std::unique_lock<std::mutex> first;
    if (neverStarted)
        first = std::unique_lock<std::mutex>(identity.firstStart_);
    {
        // Given up: every later start fails at once, for the same reason.
        std::lock_guard<std::mutex> held(identity.lock_);
        if (!identity.started_ && identity.failedStarts_ >= MAX_FAILED_STARTS)
            return fail(identity.lastStartFailure_);
    }
    const bool started = shakeHands();
    std::lock_guard<std::mutex> held(identity.lock_);
    if (started) {
        identity.started_ = true;
        failedAtStart_ = false;
    } else if (!identity.started_ && !shortOfResources_) {
        identity.failedStarts_ += 1;
        identity.lastStartFailure_ = failure_;
    }
    return started;
}

bool StrategyProgram::shakeHands()
{
    int error = 0;
    child_ = startChildProcess(identity_->command().c_str(), &error, limits_.sandboxed ? &limits_.sandbox : nullptr);
    if (child_ == nullptr) {
        shortOfResources_ = isShortOfResources(error);
        return fail(std::string("could not be started: ") + strerror(error));
    }
    std::shared_ptr<ProgramIdentity> identity = identity_;
    std::string relayError;
    if (!errors_.start(child_, [identity] { return identity->name(); }, &relayError)) {
        shortOfResources_ = true;
        return fail("could not be started: no thread for its standard error: " + relayError);
    }
    // The versions the bench speaks, oldest first: a program of version 1
    // reads its own number where it looks for it.
    const std::string handshake = "janken " + std::to_string(OLDEST_PROTOCOL) + " " + std::to_string(NEWEST_PROTOCOL);
    outgoing_ = handshake + "\n";
    std::string line;
    if (!send(limits_.handshakeMs, "the handshake") ||
        !readLine(limits_.handshakeMs,
                  // A buffered answer is the likeliest cause, and silent.
                  "gave no answer within " + secondsText(limits_.handshakeMs) +
                      " of the handshake (does it flush its output after each line?)",
                  &line))
        return false;
    // `cat` and its like answer version 1 and a name of "2", which would
    // then play a hand per line echoed.
    if (line == handshake)
        return fail("echoed the handshake back, as a program that only copies its input does");
    // "janken V NAME", NAME the rest of the line.
    std::string words[3];
    size_t at = 0;
    for (int i = 0; i < 2; ++i) {
        const size_t space = line.find(' ', at);
        words[i] = line.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? line.size() : space + 1;
    }
    words[2] = line.substr(at);
    if (words[0] != "janken")
        return fail("answered " + shown(line) + " to the handshake, not 'janken VERSION NAME'");
    if (words[1] != "1" && words[1] != "2")
        return fail("speaks protocol version " + shown(words[1]) + ", not 1 or 2");
    version_ = words[1][0] - '0';
    if (words[2].empty())
        return fail("gave no name in its handshake");
    if (words[2].find(' ') != std::string::npos)
        return fail("gave a name with a space in its handshake, " + shown(words[2]) + ": a name has no spaces");
    if (!isProgramName(words[2]))
        return fail("gave a name that is not printable ASCII: " + shown(words[2]));
    identity_->setName(words[2]);
    return true;
}

void StrategyProgram::abandon()
{
    if (child_ != nullptr) {
        killChildProcess(child_, nullptr);
        errors_.stop();
        endChildProcess(child_);
        child_ = nullptr;
    }
    outgoing_.clear();
    incoming_.clear();
}

bool StrategyProgram::finish()
{
    if (child_ == nullptr)
        return true;
    outgoing_ += "quit\n";
    send(limits_.quitMs, "quit");
    ChildEnding ending;
    const bool exited = waitForChild(child_, limits_.quitMs, &ending);
    abandon();
    return exited;
}

bool StrategyProgram::startMatch(uint32_t seed, const MatchForm *form)
{
    failure_.clear();
    failedAtStart_ = false;
    shortOfResources_ = false;
    firstGo_ = true;
    spentUs_ = 0;
    if (child_ == nullptr && !launch())
        return false;
    fixedThrows_ = hasFixedThrows(form);
    const unsigned long seedNumber = seed;
    char line[96];
    // Version 1 knows rounds of decided games only: a fixed-throw match is
    // one round of its throws to it.
    if (version_ == 1)
        snprintf(line, sizeof line, "match %lu %d %d\n", seedNumber, form->rounds, form->gamesPerRound);
    else if (form->kind == FormDecisive)
        snprintf(line, sizeof line, "match %lu decisive %d %d %d\n", seedNumber, form->rounds, form->gamesPerRound,
                 form->drawCap);
    else if (form->kind == FormThrows)
        snprintf(line, sizeof line, "match %lu throws %d\n", seedNumber, throwsOf(form));
    else
        snprintf(line, sizeof line, "match %lu kaggle %d %d\n", seedNumber, throwsOf(form), KAGGLE_WIN_MARGIN);
    outgoing_ += line;
    return true;
}

bool StrategyProgram::startRound(int32_t round)
{
    // In version 2 a fixed-throw match has no rounds.
    if (version_ == 1 || !fixedThrows_)
        outgoing_ += "round " + std::to_string(round) + "\n";
    return true;
}

static const char HAND_LETTERS[] = "RSP";  // indexed by Hand

bool StrategyProgram::quietSinceAnswer()
{
    if (incoming_.empty()) {
        char buffer[4096];
        size_t count = 0;
        if (readFromChild(child_, buffer, sizeof buffer, &count, 0, nullptr) == ChildIoDone)
            incoming_.append(buffer, count);
    }
    if (incoming_.empty())
        return true;
    const std::string line = incoming_.substr(0, incoming_.find('\n'));
    return fail("wrote " + shown(line) + " when nothing was asked of it");
}

bool StrategyProgram::endMatch()
{
    return child_ == nullptr || quietSinceAnswer();
}

Hand StrategyProgram::chooseHand()
{
    // The limit covers the whole exchange: our lines written, its answer
    // read. The first go of a match carries the match line, and its time;
    // every go is within what is left of the match's budget, which counts
    // the time spent waiting for it to take our lines and to answer.
    // What it wrote unasked and was read with an answer. What comes later is
    // found when the next line is read: with an answer, as the answer to
    // the next go (which leaves its own answer over), or at the match's end;
    // a look of its own at each attempt would cost a system call or two.
    if (!incoming_.empty()) {
        quietSinceAnswer();  // fails, naming what it wrote
        return NoHand;
    }
    const bool first = firstGo_;
    firstGo_ = false;
    int64_t limit = limits_.goMs + (first ? limits_.matchMs : 0);
    const std::string *late = first ? &firstLate_ : &goLate_;
    const int64_t budgetLeft = limits_.budgetMs - spentUs_ / 1000;
    if (budgetLeft < limit) {
        limit = budgetLeft > 0 ? budgetLeft : 0;
        late = &budgetLate_;
    }
    outgoing_ += "go\n";
    int64_t writingUs = 0;
    if (!send(static_cast<int32_t>(limit > 0 ? limit : 1), "go", &writingUs))
        return NoHand;
    const int64_t writingMs = writingUs / 1000;
    std::string line;
    int64_t answeringUs = 0;
    const bool answered =
        readLine(static_cast<int32_t>(writingMs < limit ? limit - writingMs : 0), *late, &line, &answeringUs);
    spentUs_ += writingUs + answeringUs;
    if (!answered || (!incoming_.empty() && !quietSinceAnswer()))
        return NoHand;
    // The hand, and after a space a comment, which is ignored.
    const std::string word = line.substr(0, line.find(' '));
    if (word.size() == 1) {
        const char *letter = strchr(HAND_LETTERS, word[0]);
        if (letter != nullptr && *letter != '\0')
            return static_cast<Hand>(letter - HAND_LETTERS);
    }
    fail("answered " + shown(line) + " to go, not R, S or P");
    return NoHand;
}

bool StrategyProgram::showAttempt(Hand own, Hand other)
{
    const char line[] = {'r', 'e', 's', 'u', 'l', 't', ' ', HAND_LETTERS[own], ' ', HAND_LETTERS[other], '\n'};
    outgoing_.append(line, sizeof line);
    return true;
}
