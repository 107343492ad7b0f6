// The crew: each run's work on the calling thread and on the helpers asked
// for, every one of them returned from it once the run returns, the same
// helpers from run to run, and each helper free to run on every processor
// of the process once it has taken one of its own.
#include "parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace {

// What a run's calls of its work leave.
struct Tally {
    int processors;                // the calling thread's
    std::atomic<int> calls{0};     // begun
    std::atomic<int> returned{0};  // about to return
    std::atomic<int> narrow{0};    // on a thread kept to fewer processors than the calling thread
    std::mutex lock;
    std::set<std::thread::id> threads;
};

void tally_call(void* record)
{
    Tally& t = *static_cast<Tally*>(record);
    t.calls.fetch_add(1);
    if (usable_processors() != t.processors)
        t.narrow.fetch_add(1);
    {
        std::lock_guard<std::mutex> hold(t.lock);
        t.threads.insert(std::this_thread::get_id());
    }
    // Long enough that a run which returned before a helper did would show.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    t.returned.fetch_add(1);
}

TEST(Crew, EachRunCallsItsHelpersAndReturnsAfterThem)
{
    std::set<std::thread::id> helpers;
    for (int asked : {3, 0, 1, 5, 2, 5}) {
        SCOPED_TRACE(asked);
        Tally t;
        t.processors = usable_processors();
        crew_run(asked, tally_call, &t);
        EXPECT_EQ(t.calls.load(), asked + 1);
        EXPECT_EQ(t.returned.load(), asked + 1);
        EXPECT_EQ(t.narrow.load(), 0);
        EXPECT_EQ(t.threads.count(std::this_thread::get_id()), 1u);
        for (const std::thread::id& id : t.threads)
            if (id != std::this_thread::get_id())
                helpers.insert(id);
    }
    // Kept from run to run: never more helpers than a run asked for.
    EXPECT_GE(helpers.size(), 1u);
    EXPECT_LE(helpers.size(), 5u);
}

}  // namespace
