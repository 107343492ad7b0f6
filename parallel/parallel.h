// What the programs' threads share: how many processors they may use, what
// those processors offer, and how a thread is started. The wavefront
// scheduler is in scheduler.h.
#ifndef PI_PARALLEL_PARALLEL_H
#define PI_PARALLEL_PARALLEL_H

#include <thread>

// The processors that this process may run on: its affinity mask where the
// system has one (so `taskset -c N` gives 1), else what the standard library
// reports. At least 1.
int usable_processors();

// Whether the processor runs the AVX2 instructions, as far as this build can
// ask it: false on other processors, and in the portable build. It does not
// change during a run: a program asks once, at its start.
bool processor_has_avx2();

// Whether it runs AVX2 with the fused multiply-adds (FMA3), likewise.
bool processor_has_avx2_fma();

// Whether it runs AVX-512F, with AVX2 and FMA, likewise.
bool processor_has_avx512f();

// Readies the process for short-lived threads: their memory comes from the
// main heap, so that none of them maps and unmaps a heap of its own. Call it
// before the first thread starts.
void share_heap_among_threads();

// Starts work(argument) on `thread`. Returns false, leaving `thread` empty,
// when the system cannot give one: a run then goes on with fewer threads.
bool start_thread(std::thread& thread, void (*work)(void*), void* argument);

// Starts work(argument) on threads[0], threads[1], ... until `count` run or
// one cannot be had. Returns how many started, from 0 to count.
int start_threads(std::thread* threads, int count, void (*work)(void*), void* argument);

// Waits for the first `count` threads to end.
void join_threads(std::thread* threads, int count);

#endif
