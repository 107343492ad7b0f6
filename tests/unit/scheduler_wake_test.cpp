// A wake-up that reaches a thread at its worst moment: held, in a test build
// of the scheduler, between its last look for a task and its wait, while the
// other threads make the change it waits for, wake it, and run out of work.
// Sent without the scheduler's lock, such a wake-up would come before the
// wait and be lost, and the run would never end: the watchdog says so.
#include "scheduler.h"
#include "watched_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

// What the held thread's last look missed, made by the task of the first batch:
// its finish, which readies the second batch; the end of the run; its stop.
enum class Change { finish, end, stop };

struct HeldRun {
    Wavefront wavefront;
    Change change;
    int tasks;                        // those that run
    std::atomic<bool> armed{true};    // the next thread to block is held
    std::atomic<bool> holding{false}; // a thread is held before its wait
    std::atomic<int> finished{0};     // tasks finished, their wake-ups sent
};

// The run whose blocking thread the hold takes.
HeldRun* held_run = nullptr;

// How long a held thread waits at the most for the other threads to finish
// every task: with the lock taken as it should be, the thread that wakes it
// waits for it to wait, so it waits all of it; without, the tasks finish at
// once. A time, not a count of yields: on a busy machine of two processors
// each yield gave the processor away for long, and 100000 of them outlasted
// the watchdog.
constexpr std::chrono::milliseconds hold_time{200};

void run_tasks(void* argument)
{
    HeldRun& r = *static_cast<HeldRun*>(argument);
    WavefrontTask task = wavefront_no_task;
    while (wavefront_claim(r.wavefront, task)) {
        if (task.batch == 0) {
            // The other threads find nothing to do until this task ends: one blocks.
            while (!r.holding.load())
                std::this_thread::yield();
            if (r.change == Change::end)
                wavefront_end(r.wavefront, 1);
            else if (r.change == Change::stop)
                wavefront_stop(r.wavefront);
        }
        wavefront_finish(r.wavefront, task);
        r.finished.fetch_add(1);
    }
}

struct WakeCase {
    Change change;
    int threads;
};

std::string name(const WakeCase& c)
{
    const char* changes[] = {"finish", "end", "stop"};
    return std::string(changes[static_cast<int>(c.change)]) + "_on_" + std::to_string(c.threads);
}

const WakeCase wake_cases[] = {{Change::finish, 2}, {Change::finish, 3}, {Change::end, 2},
                               {Change::end, 3},    {Change::stop, 2},   {Change::stop, 5}};

class WakeUp : public testing::TestWithParam<WakeCase> {};

// Two batches of one block: the second waits for the first, so every other
// thread finds nothing to do, and the first of them to block is held.
TEST_P(WakeUp, ReachesAThreadBetweenItsLastLookAndItsWait)
{
    const WakeCase& c = GetParam();
    std::unique_ptr<HeldRun> r(new HeldRun);
    r->change = c.change;
    r->tasks = c.change == Change::finish ? 2 : 1;
    wavefront_prepare(r->wavefront, 1, 2, 2);
    held_run = r.get();
    run_watched(c.threads, run_tasks, r.get());
    held_run = nullptr;
    EXPECT_TRUE(r->holding.load()) << "no thread was held";
    EXPECT_EQ(r->finished.load(), r->tasks);
    EXPECT_EQ(wavefront_stopped(r->wavefront), c.change == Change::stop);
}

INSTANTIATE_TEST_SUITE_P(Changes, WakeUp, testing::ValuesIn(wake_cases),
                         [](const testing::TestParamInfo<WakeCase>& p) { return name(p.param); });

}  // namespace

// Holds the run's first thread to block, before its wait, until every task has
// finished, or for hold_time.
void wavefront_hold_before_wait(Wavefront& w)
{
    HeldRun* r = held_run;
    if (r == nullptr || &r->wavefront != &w || !r->armed.exchange(false))
        return;
    r->holding.store(true);
    const auto until = std::chrono::steady_clock::now() + hold_time;
    while (r->finished.load() < r->tasks && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}
