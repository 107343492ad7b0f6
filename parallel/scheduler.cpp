// The wavefront scheduler. Its invariants, on which the engines' batch state
// and ordered output rest:
//
// 1. A step's mark is mark(b, s) = b * (blocks + 1) + s. The claimed and done
//    marks of a slot only grow: from those of the batch that had the slot
//    before, b - ring, to those of b.
// 2. A batch's tasks under way are one thread's, a run of its steps claimed
//    one after the other (wavefront_claim_next): done(b) <= claimed(b), and
//    no step of the batch is handed to another thread until claimed(b) is
//    done, so a batch's steps run one after the other, in order.
// 3. Task (b, s) is handed out only once (b, s - 1) and (b - 1, s) are done:
//    it sees all that they wrote. So step s of the data is worked by one batch
//    at a time, in batch order, and the last steps of the batches run in
//    batch order, each after the one before has ended.
// 4. Batch b takes its slot only once batch b - ring + 1, and so every batch
//    before it, has done its last step: the batch that had the slot, b - ring,
//    and the one that read it, b - ring + 1, are done with it.
// 5. end_batch only falls, lowered by an engine from within a task. A task of
//    a batch at or past it is not handed out once that task is done: the end
//    is read after the marks of the steps that a task waits for, so no task
//    that comes after the one that ended the run runs (tasks of later batches
//    that do not wait for it may). The stop is read the same way, after the
//    end: once the run is stopped, no task that waits for the one that
//    stopped it is handed out, and every thread leaves its worker loop.
//
// A thread with no task spins briefly, then blocks until a task ends.
//
// A thread gives way to other work: every quarter of a millisecond it sets
// the processor time it has had against the time it was not blocked, and
// when the system held it back for more than a quarter of that, and for a
// quarter of a millisecond at least, it leaves the run, unless it is the last
// one in it. A thread that leaves holds no task, so the others find every
// task as they would have.
#include "scheduler.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "parallel.h"
#include "thread_platform.h"

#if defined(PI_WAVEFRONT_HOLD_BEFORE_WAIT)
// Defined by a test, in a test build of the scheduler alone: a blocking thread
// held between its last look for a task and its wait, where a wake-up must
// still reach it.
void wavefront_hold_before_wait(Wavefront& w);
#endif

#if defined(PI_WAVEFRONT_CPU_CLOCK_OF_TEST)
// Defined by a test, in a test build of the scheduler alone: the processor
// time of the calling thread, which the test may hold still.
double wavefront_thread_cpu_seconds();
#endif

namespace {

// Spins before a thread blocks: most waits for a task end within them.
constexpr int spin_rounds = 2000;

// How often a thread looks at the processor time it has had, and the share
// of its time held back from its processor past which it leaves the run,
// once that is a window's worth: a task takes some microseconds, and a
// thread that was held back for a scheduler's time slice, some
// milliseconds, has held up the batches behind its task for all of it,
// where the system's own short calls on a processor pass unseen.
// Measured (AMD EPYC, Zen 3, 15 virtual processors, 2027-01-02): with busy
// loops on 3 of 9 processors against the 6 free ones, medians of 15 pairs
// in turn, 250 us 1.10 and 1.05 for pi-series 10000 and pi-spigot, where
// 1 ms gave 1.15 and 1.18; 0.98 to 1.01 of 1 ms's time on a quiet machine.
constexpr std::chrono::microseconds held_window{250};
constexpr double held_share = 0.25;

using Clock = std::chrono::steady_clock;

// A thread's time in its run since it last looked.
struct HeldWindow {
    Clock::time_point start;
    double cpu_start;      // its processor time then, negative when not known
    Clock::duration blocked;  // the time since, blocked for a task
};

thread_local HeldWindow window;

double thread_cpu_seconds()
{
#if defined(PI_WAVEFRONT_CPU_CLOCK_OF_TEST)
    return wavefront_thread_cpu_seconds();
#else
    return thread_platform::thread_cpu_seconds();
#endif
}

// Whether the calling thread, now in a run, was held back for more than its
// share of the window that ends now; starts the next window.
bool held_back()
{
    const Clock::time_point now = Clock::now();
    if (now - window.start < held_window)
        return false;
    const double cpu = thread_cpu_seconds();
    const double active = std::chrono::duration<double>(now - window.start - window.blocked).count();
    const double held_seconds = active - (cpu - window.cpu_start);
    const bool held = cpu >= 0 && window.cpu_start >= 0 && held_seconds > held_share * active &&
                      held_seconds > std::chrono::duration<double>(held_window).count();
    window = HeldWindow{now, cpu, Clock::duration::zero()};
    return held;
}

// Leaves the run, unless the calling thread is the last one in it.
bool leave(Wavefront& w)
{
    int working = w.working.value.load();
    while (working > 1)
        if (w.working.value.compare_exchange_weak(working, working - 1))
            return true;
    return false;
}

int mark(const Wavefront& w, int batch, int step)
{
    return batch * (w.blocks + 1) + step;
}

WavefrontCounter& claimed(Wavefront& w, int batch)
{
    return w.claimed[batch % w.ring];
}

WavefrontCounter& done(Wavefront& w, int batch)
{
    return w.done[batch % w.ring];
}

// Whether batch b has done step s.
bool has_done(Wavefront& w, int batch, int step)
{
    return done(w, batch).value.load() >= mark(w, batch, step + 1);
}

// Claims the next step of batch b, a batch started, if it may run now.
bool try_step(Wavefront& w, int batch, WavefrontTask& task)
{
    int next = claimed(w, batch).value.load();
    // Another batch's marks (the slot's last, or its next, batch), or no step left.
    if (next <= mark(w, batch, 0) || next >= mark(w, batch, w.blocks))
        return false;
    const int step = next - mark(w, batch, 0);
    // Invariant 3: the batch's step before, and the batch before's same step.
    if (done(w, batch).value.load() != next || (batch > 0 && !has_done(w, batch - 1, step)))
        return false;
    // Invariant 5: the end and the stop are read after the steps that the
    // task waits for.
    if (batch >= w.end_batch.value.load() || w.stopped.value.load() != 0)
        return false;
    if (!claimed(w, batch).value.compare_exchange_strong(next, next + 1))
        return false;
    task = WavefrontTask{batch, step};
    return true;
}

// Starts the next batch with its first step, if it may start now.
bool try_start(Wavefront& w, WavefrontTask& task)
{
    int batch = w.next_batch.value.load();
    // Invariant 4, then 3, then 5.
    if (batch >= w.ring - 1 && !has_done(w, batch - w.ring + 1, w.blocks - 1))
        return false;
    if (batch > 0 && !has_done(w, batch - 1, 0))
        return false;
    if (batch >= w.end_batch.value.load() || w.stopped.value.load() != 0)
        return false;
    if (!w.next_batch.value.compare_exchange_strong(batch, batch + 1))
        return false;
    assert(claimed(w, batch).value.load() <= mark(w, batch, 0));
    claimed(w, batch).value.store(mark(w, batch, 1));
    task = WavefrontTask{batch, 0};
    return true;
}

// The batches that may have steps to hand out: started, in a slot, before the end.
void started_batches(Wavefront& w, int& first, int& end)
{
    const int next = w.next_batch.value.load();
    first = std::max(0, next - w.ring);
    end = std::min(next, w.end_batch.value.load());
}

// Claims the oldest task that may run now, or starts a batch.
bool try_any(Wavefront& w, WavefrontTask& task)
{
    int first, end;
    started_batches(w, first, end);
    for (int batch = first; batch < end; ++batch)
        if (try_step(w, batch, task))
            return true;
    return try_start(w, task);
}

// Whether a task is left to hand out, now or later.
bool work_left(Wavefront& w)
{
    if (w.stopped.value.load() != 0)
        return false;
    if (w.next_batch.value.load() < w.end_batch.value.load())
        return true;
    int first, end;
    started_batches(w, first, end);
    for (int batch = first; batch < end; ++batch)
        if (claimed(w, batch).value.load() < mark(w, batch, w.blocks))
            return true;
    return false;
}

// Wakes the threads blocked for a task, if any: something has changed.
void wake(Wavefront& w)
{
    // The waiter counts itself before it looks for a task under the lock, and
    // the change was made before this look at the count: either the waiter
    // sees the change, or this sees the waiter, which is then waiting.
    if (w.waiting.value.load() == 0)
        return;
    { std::lock_guard<std::mutex> hold(w.lock); }
    w.changed.notify_all();
}

// Blocks until a task may run, and claims it; false when none is left.
bool block_for_task(Wavefront& w, WavefrontTask& task)
{
    std::unique_lock<std::mutex> hold(w.lock);
    w.waiting.value.fetch_add(1);
    bool found = false;
    for (;;) {
        if (w.stopped.value.load() != 0)
            break;
        if (try_any(w, task)) {
            found = true;
            break;
        }
        if (!work_left(w))
            break;
#if defined(PI_WAVEFRONT_HOLD_BEFORE_WAIT)
        wavefront_hold_before_wait(w);
#endif
        const Clock::time_point blocked = Clock::now();
        w.changed.wait(hold);
        window.blocked += Clock::now() - blocked;
    }
    w.waiting.value.fetch_sub(1);
    return found;
}

}  // namespace

void wavefront_prepare(Wavefront& w, int blocks, int ring, int batches)
{
    assert(blocks >= 1 && batches >= 0 && ring >= 2 && ring <= wavefront_ring_at_most);
    w.blocks = blocks;
    w.ring = ring;
    w.next_batch.value.store(0);
    w.end_batch.value.store(batches);
    w.stopped.value.store(0);
    w.waiting.value.store(0);
    w.working.value.store(0);
    // The marks of a batch before the first: below mark(b, 0) of every slot's first batch.
    for (int slot = 0; slot < wavefront_ring_at_most; ++slot) {
        w.claimed[slot].value.store(-1);
        w.done[slot].value.store(-1);
    }
}

bool wavefront_claim(Wavefront& w, WavefrontTask& task)
{
    const WavefrontTask last = task;
    if (last.batch < 0) {
        w.working.value.fetch_add(1);
        window = HeldWindow{Clock::now(), thread_cpu_seconds(), Clock::duration::zero()};
    } else if (held_back() && leave(w)) {
        return false;
    }
    for (int round = 0;; ++round) {
        if (w.stopped.value.load() != 0)
            return false;
        if (last.batch >= 0 && try_step(w, last.batch, task))
            return true;
        if (try_any(w, task))
            return true;
        if (!work_left(w))
            return false;
        if (round >= spin_rounds)
            return block_for_task(w, task);
        thread_platform::spin_pause();
    }
}

bool wavefront_claim_next(Wavefront& w, WavefrontTask& task)
{
    const int batch = task.batch;
    const int step = task.step + 1;
    // Invariant 2: this thread holds the batch's steps up to task's.
    assert(claimed(w, batch).value.load() == mark(w, batch, step));
    if (step >= w.blocks || (batch > 0 && !has_done(w, batch - 1, step)))
        return false;
    // Invariant 5, as in try_step.
    if (batch >= w.end_batch.value.load() || w.stopped.value.load() != 0)
        return false;
    claimed(w, batch).value.store(mark(w, batch, step + 1));
    task = WavefrontTask{batch, step};
    return true;
}

void wavefront_finish(Wavefront& w, const WavefrontTask& task)
{
    // Invariant 2: this thread holds the batch's tasks under way, up to this one.
    assert(claimed(w, task.batch).value.load() == mark(w, task.batch, task.step + 1));
    assert(done(w, task.batch).value.load() <= mark(w, task.batch, task.step));
    done(w, task.batch).value.store(mark(w, task.batch, task.step + 1));
    wake(w);
}

void wavefront_end(Wavefront& w, int batches)
{
    assert(batches <= w.end_batch.value.load());
    w.end_batch.value.store(batches);
    wake(w);
}

void wavefront_stop(Wavefront& w)
{
    w.stopped.value.store(1);
    wake(w);
}

bool wavefront_stopped(const Wavefront& w)
{
    return w.stopped.value.load() != 0;
}

void wavefront_run(int threads, void (*worker)(void*), void* argument)
{
    assert(threads >= 1 && threads <= wavefront_threads_at_most);
    crew_run(threads - 1, worker, argument);
}
