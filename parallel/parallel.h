// What the programs' threads share: how many processors they may use and how
// a thread is started. What those processors offer is in levels.h, the
// wavefront scheduler in scheduler.h.
#ifndef PI_PARALLEL_PARALLEL_H
#define PI_PARALLEL_PARALLEL_H

#include <atomic>
#include <cstdint>
#include <thread>

// The processors that this process may run on: its affinity mask where the
// system has one (so `taskset -c N` gives 1), else what the standard library
// reports. At least 1.
int usable_processors();

// Readies the process for short-lived threads: their memory comes from the
// main heap, so that none of them maps and unmaps a heap of its own, and no
// block given back is unmapped. Call it before the first thread starts.
void share_heap_among_threads();

// What a new thread runs, and where: work(argument), on a processor other
// than its starter's and those of the threads started with it, if one is idle.
struct ThreadStart {
    void (*work)(void*);
    void* argument;
    int starter_processor;  // the processor of the thread that starts it, -1 if not known
    int place;              // which of the other processors it moves to, if it moves, from 0
    std::atomic<uint64_t>* claimed;  // the processors that the threads started with it have taken
};

// A new thread's whole run: settles, then does the work.
void run_thread(ThreadStart start);

// Settles the calling thread, new, on a processor of its own where one is
// idle, and says whether it found one; see
// thread_platform::settle_on_own_processor. It stands in a file of its own so
// that a test build can put one of its own in its place.
bool settle_thread(const ThreadStart& start);

// Starts run_thread(start) on `thread`. Returns false, leaving `thread` empty,
// when the system cannot give one: a run then goes on with fewer threads.
bool start_thread(std::thread& thread, const ThreadStart& start);

// The helper threads of the process at the most.
constexpr int crew_helpers_at_most = 31;

// Runs work(argument) on the calling thread and on `helpers` threads of the
// process's crew, or as many as it has or can start, and returns once each
// has returned from it. The crew's threads start as a run first needs them,
// and wait for the next run after it, until crew_end; from the first on,
// every thread that starts has a stack of 1 MB at the most, which glibc
// keeps for the next as it is joined. Runs are given by one thread, one at
// a time.
// Requires 0 <= helpers <= crew_helpers_at_most.
void crew_run(int helpers, void (*work)(void*), void* argument);

// Ends the crew's threads and returns once each has ended, so that none is
// left, nor anything it holds, as the program ends: a program calls it as it
// gives its memory back, after its last run. It returns at once when no
// thread was started. A run after it starts its threads anew. Called by the
// thread that gives the runs, between two of them.
void crew_end();

#endif
