// The crew: each run's work on the calling thread and on the helpers asked
// for, every one of them returned from it once the run returns, the same
// helpers from run to run, and each helper free to run on every processor
// of the process once it has taken one of its own; its end, which leaves no
// helper's thread once it returns, and after which a run starts its helpers
// anew.
#include "parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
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
    crew_end();  // the helpers of the tests before, more of them than asked here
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

// The helpers' threads that have ended, each counted as the last of its
// thread-local records goes, after its work has returned for good: before
// its join can return.
std::atomic<int> helpers_ended{0};

struct HelperMark {
    bool helped = false;
    ~HelperMark()
    {
        if (helped)
            helpers_ended.fetch_add(1);
    }
};

thread_local HelperMark helper_mark;

// A run's calls of its work, and the thread that gave it.
struct Calls {
    std::thread::id caller;
    std::atomic<int> calls{0};
};

void mark_helper(void* record)
{
    Calls& c = *static_cast<Calls*>(record);
    c.calls.fetch_add(1);
    if (std::this_thread::get_id() != c.caller)
        helper_mark.helped = true;
}

// The threads of the process, where the system lists them (Linux's
// /proc/self/task), else -1.
int process_threads()
{
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error))
        ++count;
    return error || count == 0 ? -1 : count;
}

// Whether the process is down to `threads` threads within 10 s: a joined
// thread's entry goes from the list a moment after its join returns.
bool threads_down_to(int threads)
{
    for (int round = 0; round < 10000 && process_threads() > threads; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return process_threads() == threads;
}

// Each round's helpers end before the end returns, and the next round's
// run starts its own.
TEST(Crew, EndReturnsOnceEachHelperHasEndedAndARunAfterItStartsItsOwn)
{
    crew_end();  // the helpers that the tests before left
    for (int asked : {4, 2, 6}) {
        SCOPED_TRACE(asked);
        const int ended = helpers_ended.load();
        Calls c;
        c.caller = std::this_thread::get_id();
        crew_run(asked, mark_helper, &c);
        EXPECT_EQ(c.calls.load(), asked + 1);
        EXPECT_EQ(helpers_ended.load(), ended);
        crew_end();
        EXPECT_EQ(helpers_ended.load(), ended + asked);
    }
}

TEST(Crew, EndLeavesNoThreadOfTheCrew)
{
    crew_end();
    // ThreadSanitizer starts a thread of its own as the program's first thread
    // starts, and keeps it: counted before, where this test runs first.
    std::thread([] {}).join();
    const int threads = process_threads();
    if (threads < 0)
        GTEST_SKIP() << "the system does not list the process's threads";
    Calls c;
    c.caller = std::this_thread::get_id();
    crew_run(5, mark_helper, &c);
    EXPECT_EQ(process_threads(), threads + 5);
    crew_end();
    EXPECT_TRUE(threads_down_to(threads));
}

TEST(Crew, EndWithNoHelperStartedEndsNothing)
{
    crew_end();
    const int threads = process_threads();
    const int ended = helpers_ended.load();
    crew_end();  // none started since the last end
    Calls c;
    c.caller = std::this_thread::get_id();
    crew_run(0, mark_helper, &c);  // the calling thread's alone
    EXPECT_EQ(c.calls.load(), 1);
    crew_end();
    EXPECT_EQ(helpers_ended.load(), ended);
    EXPECT_EQ(process_threads(), threads);
}

}  // namespace
