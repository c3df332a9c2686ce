/*
 * Opens a file on the calling thread while a second thread watches the clock and prints one notice
 * if the open is slow.
 */
#include "command_line/named_file.h"

#include <errno.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

FILE *openNamedFile(const std::string &where, const char *path)
{
    std::mutex lock;
    std::condition_variable opened;
    bool done = false;
    std::thread teller([&] {
        std::unique_lock<std::mutex> held(lock);
        // The predicate is tested before waiting, so an open that finished first is not missed.
        if (!opened.wait_for(held, std::chrono::seconds(1), [&] { return done; }))
            fprintf(stderr, "%s: waiting for it to open: a pipe opens once something writes to it\n",
                    where.c_str());
    });
    FILE *file = fopen(path, "rb");
    const int openError = errno;
    {
        std::lock_guard<std::mutex> held(lock);
        done = true;
    }
    opened.notify_all();
    teller.join();
    // The lock, the wake-up and the join may change errno, so fopen's value is put back.
    errno = openError;
    return file;
}
