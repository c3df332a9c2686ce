#ifndef JANKEN_CONSOLE_SIGNAL_HANDLERS_POSIX_H
#define JANKEN_CONSOLE_SIGNAL_HANDLERS_POSIX_H

#include <signal.h>

// Installs `handler` for each of `signals`, keeping what was there in
// `saved`. The handler runs at most once (SA_RESETHAND): when it raises
// the signal again, the default action takes it. A signal the process was
// started ignoring (nohup, a background job) stays ignored.
inline void catchSignals(const int *signals, int count, void (*handler)(int), struct sigaction *saved)
{
    for (int i = 0; i < count; ++i) {
        sigaction(signals[i], nullptr, &saved[i]);
        if (saved[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = handler;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signals[i], &action, nullptr);
    }
}

inline void releaseSignals(const int *signals, int count, const struct sigaction *saved)
{
    for (int i = 0; i < count; ++i)
        sigaction(signals[i], &saved[i], nullptr);
}

#endif
