// The wavefront scheduler with an engine of its own that checks, in every
// task, what the programs' engines rely on: the order of the tasks, that a
// batch's slot is its own, and the end and the stop of a run. A run that does
// not end within seconds fails at once with a message, rather than at CI's
// timeout. Once a run has returned its record is its caller's again.
#include "parallel.h"
#include "scheduler.h"
#include "settled_threads.h"
#include "watched_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the test engine's tasks leave.
struct Grid {
    Wavefront wavefront;
    int blocks;
    int batches;
    int ring;
    // Each task's place in the order of endings, from 1; 0 while it has not ended.
    std::vector<std::atomic<int>> ended;
    std::atomic<int> clock{0};
    // Each slot holds the batch at work in it and the last step it did.
    std::vector<int> slot_batch;
    std::vector<int> slot_step;
    std::atomic<int> faults{0};
    std::atomic<int> tasks_run{0};
    int steps_a_task;   // the steps of a batch that a thread claims one after the other, at the most
    int end_at_batch;   // the task of this batch's last step ends the run here, or -1
    int stop_at_batch;  // the task of this batch's first step stops the run, or -1
    std::atomic<int> after_stop{0};  // tasks begun after the stop
    std::atomic<bool> stopped{false};
};

std::atomic<int>& ended(Grid& g, int batch, int step)
{
    return g.ended[static_cast<size_t>(batch * g.blocks + step)];
}

void fault(Grid& g, const char* what, const WavefrontTask& t)
{
    if (g.faults.fetch_add(1) < 5)
        std::fprintf(stderr, "task %d/%d: %s\n", t.batch, t.step, what);
}

void run_task(Grid& g, const WavefrontTask& t)
{
    if (g.stopped.load())
        g.after_stop.fetch_add(1);
    g.tasks_run.fetch_add(1);
    if (t.batch < 0 || t.batch >= g.batches || t.step < 0 || t.step >= g.blocks) {
        fault(g, "out of the grid", t);
        return;
    }
    if (ended(g, t.batch, t.step).load() != 0)
        fault(g, "run twice", t);
    if (t.step > 0 && ended(g, t.batch, t.step - 1).load() == 0)
        fault(g, "before the batch's step before", t);
    if (t.batch > 0 && ended(g, t.batch - 1, t.step).load() == 0)
        fault(g, "before the batch before's same step", t);
    // The slot: the batch's own since its first step; before that, the
    // batch that had it, and the batch after that one, are done.
    const size_t slot = static_cast<size_t>(t.batch % g.ring);
    if (t.step == 0) {
        const int before = t.batch - g.ring;
        if (before >= 0 && (ended(g, before, g.blocks - 1).load() == 0 ||
                            ended(g, before + 1, g.blocks - 1).load() == 0))
            fault(g, "slot taken while still read", t);
        g.slot_batch[slot] = t.batch;
    } else if (g.slot_batch[slot] != t.batch || g.slot_step[slot] != t.step - 1) {
        fault(g, "slot not as the batch left it", t);
    }
    g.slot_step[slot] = t.step;
    // Where a thread claims a batch's next steps, every other batch is slow.
    if (g.steps_a_task > 1 && t.batch % 2 == 1)
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    std::this_thread::yield();
    if (t.step == 0 && t.batch == g.stop_at_batch) {
        wavefront_stop(g.wavefront);
        g.stopped.store(true);
    }
    if (t.step == g.blocks - 1 && t.batch == g.end_at_batch)
        wavefront_end(g.wavefront, t.batch + 1);
    ended(g, t.batch, t.step).store(g.clock.fetch_add(1) + 1);
}

void run_tasks(void* grid)
{
    Grid& g = *static_cast<Grid*>(grid);
    WavefrontTask task = wavefront_no_task;
    while (wavefront_claim(g.wavefront, task)) {
        run_task(g, task);
        // The batch's next steps as they are ready, as an engine takes them
        // to run at once, finished together; every other batch, the slow
        // ones, a step at a time, so that the one after it would overtake it
        // if let.
        const int steps_a_task = task.batch % 2 == 1 ? 1 : g.steps_a_task;
        for (int taken = 1; taken < steps_a_task && wavefront_claim_next(g.wavefront, task); ++taken)
            run_task(g, task);
        wavefront_finish(g.wavefront, task);
    }
}

// Runs the grid on `threads` threads, under the watchdog.
void run_grid(Grid& g, int threads)
{
    run_watched(threads, run_tasks, &g);
}

std::unique_ptr<Grid> make_grid(int blocks, int batches, int ring, int steps_a_task = 1)
{
    std::unique_ptr<Grid> g(new Grid);
    g->blocks = blocks;
    g->batches = batches;
    g->ring = ring;
    g->ended = std::vector<std::atomic<int>>(static_cast<size_t>(blocks * batches));
    g->slot_batch.assign(static_cast<size_t>(ring), -1);
    g->slot_step.assign(static_cast<size_t>(ring), -1);
    g->steps_a_task = steps_a_task;
    g->end_at_batch = -1;
    g->stop_at_batch = -1;
    wavefront_prepare(g->wavefront, blocks, ring, batches);
    return g;
}

struct GridCase {
    int blocks;
    int batches;
    int ring;
    int threads;
    int steps_a_task = 1;
};

std::string name(const GridCase& c)
{
    return std::to_string(c.blocks) + "_blocks_" + std::to_string(c.batches) + "_batches_ring_" +
           std::to_string(c.ring) + "_on_" + std::to_string(c.threads) +
           (c.steps_a_task > 1 ? "_" + std::to_string(c.steps_a_task) + "_steps_a_task" : "");
}

const GridCase grid_cases[] = {
    {1, 1, 2, 1},      {1, 40, 2, 3},       {4, 0, 2, 3},       {3, 1, 2, 5},         {5, 100, 2, 2},
    {5, 100, 3, 3},    {7, 60, 4, 8},       {61, 200, 64, 12},  {40, 120, 34, 5},     {2, 500, 64, 8},
    {5, 100, 3, 3, 2}, {7, 60, 4, 8, 3},    {40, 120, 6, 4, 5}, {61, 200, 64, 12, 8}, {3, 300, 2, 2, 3},
};

class Scheduler : public testing::TestWithParam<GridCase> {};

TEST_P(Scheduler, RunsEveryTaskOnceInItsOrder)
{
    const GridCase& c = GetParam();
    std::unique_ptr<Grid> g = make_grid(c.blocks, c.batches, c.ring, c.steps_a_task);
    run_grid(*g, c.threads);
    EXPECT_EQ(g->faults.load(), 0);
    EXPECT_EQ(g->tasks_run.load(), c.blocks * c.batches);
}

// The run ended from the last step of a batch: every batch up to it done, no
// task of a later one begun after that, and the threads all end.
TEST_P(Scheduler, EndsWhereAnEngineSaysSo)
{
    const GridCase& c = GetParam();
    if (c.batches == 0)
        GTEST_SKIP() << "no batch to end at";
    std::unique_ptr<Grid> g = make_grid(c.blocks, c.batches, c.ring, c.steps_a_task);
    g->end_at_batch = c.batches / 2;
    run_grid(*g, c.threads);
    EXPECT_EQ(g->faults.load(), 0);
    for (int b = 0; b <= g->end_at_batch; ++b)
        for (int s = 0; s < c.blocks; ++s)
            ASSERT_NE(ended(*g, b, s).load(), 0) << "batch " << b << ", step " << s;
    // No task that waits for the one that ended the run has run: none of a
    // later batch's at its last step.
    for (int b = g->end_at_batch + 1; b < c.batches; ++b)
        EXPECT_EQ(ended(*g, b, c.blocks - 1).load(), 0) << "batch " << b << " ran its last step after the end";
    // Tasks under way at the end, a thread's claimed steps at the most, may end after it.
    const int end_time = ended(*g, g->end_at_batch, c.blocks - 1).load();
    int later = 0;
    for (int b = g->end_at_batch + 1; b < c.batches; ++b)
        for (int s = 0; s < c.blocks; ++s)
            later += ended(*g, b, s).load() > end_time;
    EXPECT_LE(later, (c.threads - 1) * c.steps_a_task);
}

// The run stopped from a task: the threads end, whatever they waited for, and
// at most the tasks under way at the stop begin after it.
TEST_P(Scheduler, StopsEveryThread)
{
    const GridCase& c = GetParam();
    if (c.batches == 0)
        GTEST_SKIP() << "no batch to stop in";
    std::unique_ptr<Grid> g = make_grid(c.blocks, c.batches, c.ring, c.steps_a_task);
    g->stop_at_batch = c.batches / 3;
    run_grid(*g, c.threads);
    EXPECT_TRUE(wavefront_stopped(g->wavefront));
    EXPECT_EQ(g->faults.load(), 0);
    EXPECT_LE(g->after_stop.load(), (c.threads - 1) * c.steps_a_task);
    if (c.blocks * c.batches > 1) {
        EXPECT_LT(g->tasks_run.load(), c.blocks * c.batches);
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, Scheduler, testing::ValuesIn(grid_cases),
                         [](const testing::TestParamInfo<GridCase>& p) { return name(p.param); });

// Helpers that find no processor of their own take no task: the others run
// every task, once and in its order, the caller alone if none is left.
TEST(SchedulerWithHelpersAside, RunsEveryTaskOnceInItsOrder)
{
    for (int aside : {1, 4, 7}) {
        SCOPED_TRACE(testing::Message() << aside << " of 7 helpers aside");
        crew_end();  // so that the run starts its helpers, and they settle anew
        stand_threads_aside(aside);
        std::unique_ptr<Grid> g = make_grid(7, 60, 4);
        run_grid(*g, 8);
        EXPECT_EQ(g->faults.load(), 0);
        EXPECT_EQ(g->tasks_run.load(), 7 * 60);
    }
    crew_end();
}

// A run's record, freed by its caller as soon as the run returns.
struct FreedRun {
    Wavefront wavefront;
    bool slow;  // tasks long enough that the threads without one block
    // Counted relaxed, so that they order nothing between the threads: what
    // orders a thread's last look at the record before its free is the run's
    // return alone.
    std::atomic<int> tasks{0};
    std::atomic<int> returned{0};  // the threads that have left the worker loop
};

void run_and_return(void* record)
{
    FreedRun& r = *static_cast<FreedRun*>(record);
    WavefrontTask task = wavefront_no_task;
    while (wavefront_claim(r.wavefront, task)) {
        if (r.slow)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        r.tasks.fetch_add(1, std::memory_order_relaxed);
        wavefront_finish(r.wavefront, task);
    }
    r.returned.fetch_add(1, std::memory_order_relaxed);
}

// Every thread of a run, the one that ran the last task, those that found
// none and those blocked for one, is done with the record once the run
// returns: an engine gives the record's memory back then. Short runs, each
// record freed at once and its memory taken by the next: a thread that still
// read a record, as it looked for a task once more or woke the others, would
// read freed memory, which AddressSanitizer reports, and ThreadSanitizer as
// a race with the free.
TEST(SchedulerRecord, IsTheCallersOnceTheRunReturns)
{
    int faults = 0;
    watched("the wavefronts", [&] {
        for (int threads : {2, 3, 5, 8})
            for (int batches : {0, 1, 2, 5})
                for (int blocks : {1, 3})
                    for (bool slow : {false, true})
                        for (int round = 0; round < 20 && faults < 5; ++round) {
                            std::unique_ptr<FreedRun> r(new FreedRun);
                            r->slow = slow;
                            wavefront_prepare(r->wavefront, blocks, 2, batches);
                            wavefront_run(threads, run_and_return, r.get());
                            const int returned = r->returned.load(std::memory_order_relaxed);
                            const int tasks = r->tasks.load(std::memory_order_relaxed);
                            r.reset();
                            if (returned != threads || tasks != blocks * batches) {
                                ADD_FAILURE() << threads << " threads, " << batches << " batches of " << blocks
                                              << " blocks: " << returned << " threads returned, " << tasks
                                              << " tasks run";
                                ++faults;
                            }
                        }
    });
}

}  // namespace
