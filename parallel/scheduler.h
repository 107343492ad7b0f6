// The wavefront scheduler that the programs' engines share. An engine's work
// is a grid of tasks: batch b (0, 1, ...) of passes over step s (0 to
// blocks - 1) of the data, one block of it. A task may run once the batch has
// done its step before and the batch before has done the same step, so batch
// b + 1 follows batch b a block behind. The tasks go to whichever thread is
// free, whatever thread ran a batch's steps before: a thread that the system
// holds back holds back one task, not a batch and all behind it.
//
// A batch's state lives in the engine's slot for it, batch % ring, which a
// batch takes over only once the batches that read the slot are done.
//
// Each engine runs its own worker loop on a Wavefront record:
//
//     WavefrontTask task = wavefront_no_task;
//     while (wavefront_claim(w, task)) {
//         ... the engine's work for task.batch over task.step ...
//         wavefront_finish(w, task);
//     }
#ifndef PI_PARALLEL_SCHEDULER_H
#define PI_PARALLEL_SCHEDULER_H

#include <atomic>
#include <condition_variable>
#include <mutex>
#include "parallel.h"

// The batch slots of a wavefront at the most, and its threads.
constexpr int wavefront_ring_at_most = 64;
constexpr int wavefront_threads_at_most = crew_helpers_at_most + 1;

// A counter on a 64-byte line of its own, so that writing it disturbs no other.
struct alignas(64) WavefrontCounter {
    std::atomic<int> value;
};

struct Wavefront {
    int blocks;  // the steps of every batch
    int ring;    // the batch slots, 2 to wavefront_ring_at_most
    WavefrontCounter next_batch;  // the first batch not started
    WavefrontCounter end_batch;   // the first batch not to run
    WavefrontCounter stopped;     // 1: every thread stops at once
    WavefrontCounter waiting;     // the threads blocked for a task
    WavefrontCounter working;     // the threads that have claimed in the run and not left it
    // Per slot, marks of the batch in it: claimed, the mark of its first step
    // not handed out; done, the mark of its first step not done.
    WavefrontCounter claimed[wavefront_ring_at_most];
    WavefrontCounter done[wavefront_ring_at_most];
    std::mutex lock;  // held only to block and to wake
    std::condition_variable changed;
};

// A task: step `step` of batch `batch`.
struct WavefrontTask {
    int batch;
    int step;
};

constexpr WavefrontTask wavefront_no_task{-1, 0};

// Readies w for `batches` batches of `blocks` steps in `ring` slots.
// Requires blocks >= 1, batches >= 0 and 2 <= ring <= wavefront_ring_at_most.
void wavefront_prepare(Wavefront& w, int blocks, int ring, int batches);

// Claims a task that may run now, waiting for one if need be: the step after
// task's if it is ready (task is the one this thread finished last, or
// wavefront_no_task), else the oldest ready one. Returns false, with task
// unchanged, once no task is left or the run has stopped, or to a thread
// that the system has held back from its processor for a good share of its
// time of late, while another thread goes on with the run: its processor
// is taken by other work, and each task it claimed there would hold up
// every batch behind it.
bool wavefront_claim(Wavefront& w, WavefrontTask& task);

// Claims, with task under way, its batch's next step, if the batch before has
// done that step: task becomes it, and the thread holds both, to run one
// after the other (an engine may then run them at once). Returns false,
// with task unchanged, when that step may not run yet, or there is none.
// Every task that waits for the earlier step then waits for the later one.
bool wavefront_claim_next(Wavefront& w, WavefrontTask& task);

// Marks a task claimed by this thread done, and the steps of its batch
// claimed with it before it; its writes are seen by every task that may run
// after it.
void wavefront_finish(Wavefront& w, const WavefrontTask& task);

// No batch from `batches` on runs: tasks of them are no more handed out
// (those under way end as usual). Requires batches at most those prepared.
void wavefront_end(Wavefront& w, int batches);

// Stops the run: every thread's claim fails from now on.
void wavefront_stop(Wavefront& w);

// Whether the run was stopped.
bool wavefront_stopped(const Wavefront& w);

// Runs worker(argument), a wavefront's worker loop, on the calling thread and
// on up to threads - 1 threads of the crew, as many as it has (none: the
// calling thread does all), and returns when each has returned from it.
// Requires 1 <= threads <= wavefront_threads_at_most.
void wavefront_run(int threads, void (*worker)(void*), void* argument);

#endif
