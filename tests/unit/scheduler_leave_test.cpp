// Threads that give way to other work: a thread that the system holds back
// from its processor leaves the run, and the others end it with every task
// run once and in order; the last thread in a run never leaves. The
// processor time that the scheduler reads is the test's: it stands still for
// the threads the test holds back, as it does for a thread whose processor
// runs other work, and for the others it runs with the clock, as for a
// thread that always has its processor, whatever else the machine runs
// while the test does.
#include "scheduler.h"
#include "watched_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// Whether the calling thread's processor time stands still.
thread_local bool held = false;
std::thread::id caller;
bool hold_caller = false;
bool hold_helpers = false;

struct Grid {
    Wavefront wavefront;
    int blocks;
    int batches;
    std::vector<std::atomic<int>> ended;  // each task's end, 1 once done
    std::atomic<int> faults{0};
    std::atomic<int> caller_tasks{0};
    std::atomic<int> helper_tasks{0};
};

std::atomic<int>& ended(Grid& g, int batch, int step)
{
    return g.ended[static_cast<size_t>(batch * g.blocks + step)];
}

// Some 20 us of work, as a task of the programs takes some microseconds.
void work_a_while()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
    while (std::chrono::steady_clock::now() < until) {
    }
}

void run_tasks(void* grid)
{
    Grid& g = *static_cast<Grid*>(grid);
    const bool is_caller = std::this_thread::get_id() == caller;
    held = is_caller ? hold_caller : hold_helpers;
    WavefrontTask task = wavefront_no_task;
    while (wavefront_claim(g.wavefront, task)) {
        if (ended(g, task.batch, task.step).load() != 0 ||
            (task.step > 0 && ended(g, task.batch, task.step - 1).load() == 0) ||
            (task.batch > 0 && ended(g, task.batch - 1, task.step).load() == 0))
            g.faults.fetch_add(1);
        work_a_while();
        (is_caller ? g.caller_tasks : g.helper_tasks).fetch_add(1);
        ended(g, task.batch, task.step).store(1);
        wavefront_finish(g.wavefront, task);
    }
}

struct LeaveCase {
    bool hold_caller;
    bool hold_helpers;
};

class Leaving : public testing::TestWithParam<LeaveCase> {};

TEST_P(Leaving, EndsTheRunWithEveryTaskOnceAndInOrder)
{
    constexpr int threads = 4;
    Grid g;
    g.blocks = 16;
    g.batches = 250;  // 4000 tasks of 20 us: 80 ms on one thread
    g.ended = std::vector<std::atomic<int>>(static_cast<size_t>(g.blocks * g.batches));
    caller = std::this_thread::get_id();
    hold_caller = GetParam().hold_caller;
    hold_helpers = GetParam().hold_helpers;
    wavefront_prepare(g.wavefront, g.blocks, threads + 2, g.batches);
    run_watched(threads, run_tasks, &g);
    EXPECT_EQ(g.faults.load(), 0);
    EXPECT_EQ(g.caller_tasks.load() + g.helper_tasks.load(), g.blocks * g.batches);
    for (int b = 0; b < g.batches; ++b)
        for (int s = 0; s < g.blocks; ++s)
            ASSERT_EQ(ended(g, b, s).load(), 1) << "task " << b << "/" << s;
    // The threads still in the run at its end: those held back have left
    // it, each once its time held back passed a quarter of a millisecond,
    // but the last one in it stays.
    const int held_threads = (hold_caller ? 1 : 0) + (hold_helpers ? threads - 1 : 0);
    EXPECT_EQ(g.wavefront.working.value.load(), std::max(1, threads - held_threads));
    if (hold_helpers && !hold_caller) {
        EXPECT_LT(g.helper_tasks.load(), g.blocks * g.batches / 4);
    }
}

std::string name(const testing::TestParamInfo<LeaveCase>& c)
{
    return std::string(c.param.hold_caller ? "caller_held" : "caller_free") + "_" +
           (c.param.hold_helpers ? "helpers_held" : "helpers_free");
}

INSTANTIATE_TEST_SUITE_P(Held, Leaving,
                         testing::Values(LeaveCase{false, false}, LeaveCase{false, true}, LeaveCase{true, false},
                                         LeaveCase{true, true}),
                         name);

}  // namespace

double wavefront_thread_cpu_seconds()
{
    if (held)
        return 1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
