// A run of the crew or of a wavefront under a watchdog: a run still going
// after 10 s ends the test program at once with a message, rather than at
// CI's timeout.
#ifndef TESTS_UNIT_WATCHED_RUN_H
#define TESTS_UNIT_WATCHED_RUN_H

#include "scheduler.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Calls run(); `what` names it in the watchdog's message.
template <typename Run>
void watched(const char* what, const Run& run)
{
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        if (!finished.wait_for(hold, std::chrono::seconds(10), [&] { return done; })) {
            std::fprintf(stderr, "%s has not ended within 10 s: a wait that never ends\n", what);
            std::_Exit(1);
        }
    });
    run();
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
}

inline void run_watched(int threads, void (*worker)(void*), void* argument)
{
    watched("the wavefront", [&] { wavefront_run(threads, worker, argument); });
}

inline void crew_run_watched(int helpers, void (*work)(void*), void* argument)
{
    watched("the crew's run", [&] { crew_run(helpers, work, argument); });
}

#endif
