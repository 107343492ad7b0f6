// Where the system says which processor a thread runs on, the crew's helpers
// settle each on a processor of its own, other than the caller's: a run never
// has more of them at work than the processors that it may use besides the
// caller's, and on the caller's processor alone none at all. Which of them
// find one hangs on what else the machine runs; how many at the most does not.
#include "parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

#if defined(__linux__)

void count_call(void* record)
{
    static_cast<std::atomic<int>*>(record)->fetch_add(1);
}

// The calls of a run that asks for `asked` helpers, the caller's included,
// with helpers started anew for it.
int calls_of_a_run(int asked)
{
    crew_end();
    std::atomic<int> calls{0};
    crew_run(asked, count_call, &calls);
    return calls.load();
}

// Whether the process may run on processors past the first 64, which the
// crew does not claim a bit each.
bool past_the_claimed_processors()
{
    cpu_set_t mask;
    if (sched_getaffinity(0, sizeof mask, &mask) != 0)
        return true;
    for (int processor = 64; processor < CPU_SETSIZE; ++processor)
        if (CPU_ISSET(processor, &mask))
            return true;
    return false;
}

TEST(SettledHelpers, AtWorkAreNoMoreThanTheProcessorsBesideTheCallers)
{
    if (sched_getcpu() < 0)
        GTEST_SKIP() << "the system does not say a thread's processor";
    if (past_the_claimed_processors())
        GTEST_SKIP() << "processors past the first 64";
    const int processors = usable_processors();
    const int asked = std::min(crew_helpers_at_most, processors + 2);
    for (int round = 0; round < 3; ++round) {
        const int calls = calls_of_a_run(asked);
        EXPECT_GE(calls, 1);
        EXPECT_LE(calls, processors) << "of " << asked << " helpers asked, round " << round;
    }
    crew_end();
}

TEST(SettledHelpers, OnTheCallersProcessorAloneNoneIsAtWork)
{
    const int here = sched_getcpu();
    cpu_set_t all;
    if (here < 0 || sched_getaffinity(0, sizeof all, &all) != 0)
        GTEST_SKIP() << "the system does not say a thread's processor";
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(here, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int alone = calls_of_a_run(3);
    // And in the next run, with the same helpers.
    std::atomic<int> calls{0};
    crew_run(3, count_call, &calls);
    crew_end();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(alone, 1);
    EXPECT_EQ(calls.load(), 1);
}

#endif

}  // namespace
