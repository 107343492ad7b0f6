// A wake-up of the crew that reaches a thread at its worst moment: held, in a
// test build of the crew, between its last look and its wait, while the
// thread that it waits for makes the change and wakes it. A caller held so
// waits for the last helper of its run, which returns from its work and
// wakes it; a helper held so waits for the next run, which the caller gives.
// Sent without the crew's lock, either wake-up would come before the wait
// and be lost, and the run would never end: the watchdog says so.
#include "parallel.h"
#include "watched_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

struct HeldWait {
    std::thread::id caller;             // the thread that gives the runs
    bool hold_caller;                   // the caller is held, else a helper
    std::atomic<bool> armed{false};     // the next such thread to block is held
    std::atomic<bool> holding{false};   // it is held before its wait
    std::atomic<bool> changed{false};   // what it waits for is under way
};

// The wait that the hold takes: helpers look for it as they block, at any time.
std::atomic<HeldWait*> held_wait{nullptr};

// How long a held thread waits, once the change is under way, for it to be
// made and its wake-up sent: with the lock taken as it should be, the thread
// that wakes it waits for it to wait, so it waits all of it; without, the
// wake-up comes at once. A time, not a count of yields, which on a busy
// machine may each give the processor away for long.
constexpr std::chrono::milliseconds hold_time{100};

// Yields until `flag` is set, for 10 s at the most; whether it was.
bool wait_for(const std::atomic<bool>& flag)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    return flag.load();
}

void nothing(void*) {}

// The helper's work holds it until the caller is held in its wait for it,
// then returns: the last helper's wake-up of the run's caller.
void return_once_the_caller_is_held(void* record)
{
    HeldWait& h = *static_cast<HeldWait*>(record);
    if (std::this_thread::get_id() == h.caller)
        return;
    wait_for(h.holding);
    h.changed.store(true);
}

TEST(CrewWakeUp, ReachesACallerBetweenItsLastLookAndItsWait)
{
    crew_end();  // one helper, started by this run
    std::unique_ptr<HeldWait> h(new HeldWait);
    h->caller = std::this_thread::get_id();
    h->hold_caller = true;
    h->armed.store(true);
    held_wait.store(h.get());
    crew_run_watched(1, return_once_the_caller_is_held, h.get());
    held_wait.store(nullptr);
    EXPECT_TRUE(h->holding.load()) << "the caller was not held";
    EXPECT_TRUE(h->changed.load());
    crew_end();  // before the record goes: the helper may be looking at it
}

// One helper alone, started by the first run, so that the next run is its to
// take: held as it blocks for it.
TEST(CrewWakeUp, ReachesAHelperBetweenItsLastLookAndItsWait)
{
    crew_end();
    std::unique_ptr<HeldWait> h(new HeldWait);
    h->caller = std::this_thread::get_id();
    h->hold_caller = false;
    h->armed.store(true);
    held_wait.store(h.get());
    crew_run(1, nothing, nullptr);
    EXPECT_TRUE(wait_for(h->holding)) << "the helper did not block for the next run";
    h->changed.store(true);
    crew_run_watched(1, nothing, nullptr);
    held_wait.store(nullptr);
    crew_end();
}

}  // namespace

// Holds the armed wait's thread before its wait until the change it waits for
// is under way, and then for hold_time.
void crew_hold_before_wait()
{
    HeldWait* h = held_wait.load();
    if (h == nullptr || (std::this_thread::get_id() == h->caller) != h->hold_caller || !h->armed.exchange(false))
        return;
    h->holding.store(true);
    wait_for(h->changed);
    std::this_thread::sleep_for(hold_time);
}
