// The crew when the system cannot start every helper that a run asks for:
// the run goes on with those that started, and returns once each of them has
// returned from it; the seats of the others are given up, and no helper
// waits for them. A later run starts the helpers that it lacks.
#include "limited_start_thread.h"
#include "parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace {

// What a run's calls of its work leave, its helpers held in it until its
// caller is back from the run.
struct HeldHelpers {
    std::thread::id caller;
    std::atomic<int> calls{0};
    std::atomic<int> returned{0};
    std::atomic<bool> caller_back{false};
    std::mutex lock;
    std::set<std::thread::id> threads;
};

// A helper's part holds it until the run's caller is back, or for 100 ms: a
// caller that returned while a helper was still in its part shows. The
// caller's part returns at once.
void hold_helper(void* record)
{
    HeldHelpers& h = *static_cast<HeldHelpers*>(record);
    h.calls.fetch_add(1);
    {
        std::lock_guard<std::mutex> hold(h.lock);
        h.threads.insert(std::this_thread::get_id());
    }
    if (std::this_thread::get_id() != h.caller) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (!h.caller_back.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    h.returned.fetch_add(1);
}

struct ShortCase {
    int asked;
    int started;
};

const ShortCase short_cases[] = {{3, 0}, {3, 1}, {3, 2}, {5, 1}, {5, 4}, {2, 2}};

TEST(CrewShortOfHelpers, ARunReturnsOnceEachHelperThatStartedHasReturned)
{
    for (const ShortCase& c : short_cases) {
        SCOPED_TRACE(testing::Message() << c.started << " of " << c.asked << " helpers started");
        crew_end();  // so that the run starts each of its helpers
        allow_thread_starts(c.started);
        HeldHelpers h;
        h.caller = std::this_thread::get_id();
        crew_run(c.asked, hold_helper, &h);
        const int returned = h.returned.load();
        h.caller_back.store(true);
        EXPECT_EQ(returned, c.started + 1);
        EXPECT_EQ(h.calls.load(), c.started + 1);
        // Each helper joined, so that none is left in the record as it goes.
        crew_end();
    }
    allow_thread_starts(crew_helpers_at_most);
}

TEST(CrewShortOfHelpers, ARunAfterStartsTheHelpersThatItLacks)
{
    crew_end();
    allow_thread_starts(1);
    HeldHelpers first;
    first.caller = std::this_thread::get_id();
    first.caller_back.store(true);
    crew_run(3, hold_helper, &first);
    EXPECT_EQ(first.returned.load(), 2);
    allow_thread_starts(crew_helpers_at_most);
    HeldHelpers second;
    second.caller = std::this_thread::get_id();
    second.caller_back.store(true);
    crew_run(3, hold_helper, &second);
    EXPECT_EQ(second.returned.load(), 4);
    EXPECT_EQ(second.threads.size(), 4u);
    // The helper that started first is kept.
    for (const std::thread::id& id : first.threads)
        EXPECT_EQ(second.threads.count(id), 1u);
    crew_end();
}

}  // namespace
