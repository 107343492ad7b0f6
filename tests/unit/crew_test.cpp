// The crew: each run's work on the calling thread and on the helpers asked
// for, every one of them returned from it once the run returns, the same
// helpers from run to run, and each helper free to run on every processor
// of the process once it has taken one of its own, and those that find none
// standing aside from every run; its end, which leaves no
// helper's thread once it returns, and after which a run starts its helpers
// anew; the plain writes that a run's caller and helpers pass each other;
// helpers that take no processor time between runs.
#include "parallel.h"
#include "settled_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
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

// The helpers that find no processor of their own as they start take no
// part in the run that started them, nor in any after it, and end with the
// others; a run has the help of those that found one, as many as it asks,
// and starts others only past the helpers that the crew has.
TEST(Crew, HelpersWithNoProcessorOfTheirOwnStandAsideFromEveryRun)
{
    crew_end();
    stand_threads_aside(2);
    struct Case {
        int asked;
        int working;  // the helpers that take part
    };
    std::set<std::thread::id> helpers;
    for (const Case& c : {Case{5, 3}, Case{5, 3}, Case{2, 2}, Case{7, 5}, Case{0, 0}, Case{7, 5}}) {
        SCOPED_TRACE(testing::Message() << c.asked << " asked");
        Tally t;
        t.processors = usable_processors();
        crew_run(c.asked, tally_call, &t);
        EXPECT_EQ(t.calls.load(), c.working + 1);
        EXPECT_EQ(t.returned.load(), c.working + 1);
        for (const std::thread::id& id : t.threads)
            if (id != std::this_thread::get_id())
                helpers.insert(id);
    }
    EXPECT_EQ(helpers.size(), 5u);
    // Those that stood aside end with the others.
    const int threads = process_threads();
    crew_end();
    if (threads >= 0) {
        EXPECT_TRUE(threads_down_to(threads - 7));
    }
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

// Plain data passed each way across a run: what the caller wrote before it,
// read by every thread of the run, and what each of them wrote, read by the
// caller once the run has returned.
struct Handoff {
    int given;
    int seen[crew_helpers_at_most + 1];
    std::atomic<int> seats{0};
};

void hand_back(void* record)
{
    Handoff& h = *static_cast<Handoff*>(record);
    // Relaxed, so that the seats pass nothing between the threads of the run
    // but the seat itself.
    const int seat = h.seats.fetch_add(1, std::memory_order_relaxed);
    h.seen[seat] = h.given + seat;
}

// Nothing but the crew orders the plain writes and reads: the run given, and
// its helpers' returns counted with release and read with acquire. On x86-64
// a relaxed count compiles to the same instructions, and this passes there;
// ThreadSanitizer reports each of the caller's reads below as a data race with
// a helper's write, as a processor that orders its writes less strongly would
// let the caller read what was there before.
TEST(Crew, ARunsCallerAndHelpersSeeEachOthersWrites)
{
    crew_end();
    Handoff h;
    for (int round = 0; round < 200; ++round) {
        const int helpers = 1 + round % 6;
        h.given = 100 * round;
        h.seats.store(0, std::memory_order_relaxed);
        crew_run(helpers, hand_back, &h);
        ASSERT_EQ(h.seats.load(std::memory_order_relaxed), helpers + 1);
        for (int seat = 0; seat <= helpers; ++seat)
            ASSERT_EQ(h.seen[seat], 100 * round + seat) << "round " << round << ", seat " << seat;
    }
}

void nothing(void*) {}

// The processor time that the process takes, in ms, while this thread sleeps
// for 50 ms.
double processor_ms_over_a_sleep()
{
    const std::clock_t start = std::clock();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// Between runs the helpers spin for some 50 us, then block: four helpers that
// spun on would take some 200 ms of the processors over the sleep, and at
// least the sleep's 50 on one processor.
TEST(Crew, HelpersBetweenRunsTakeNoProcessorTime)
{
    crew_end();
    const double alone = processor_ms_over_a_sleep();
    if (alone >= 25)
        GTEST_SKIP() << "std::clock() here counts time that the process does not run: " << alone << " ms";
    crew_run(4, nothing, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // their spin over
    EXPECT_LT(processor_ms_over_a_sleep(), 25);
}

}  // namespace
