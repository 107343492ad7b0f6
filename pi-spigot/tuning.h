// The measured tuning of pi-spigot. Each value is a default that a build may
// override with -DNAME=value, so that a benchmark can sweep it; the program
// takes them as constants from here.
#ifndef PI_SPIGOT_TUNING_H
#define PI_SPIGOT_TUNING_H

// Passes side by side in a scalar sweep (a batch): on one processor 3 fastest, 2 1.2 times as long, 4 and 5 1.3 times.
#ifndef PI_SPIGOT_SWEEP_PASSES
#define PI_SPIGOT_SWEEP_PASSES 3
#endif

// Vectors of four passes side by side in an AVX2 sweep (a batch of four times as many passes): all passes on
// one thread of an AMD EPYC (Zen 3), the kernel alone, 6 took 15.5 ms, 5 16.0 to 16.6, 8 16.4, 4 17.4, 3 24.3:
// the cells that go up the lanes from round to round make a chain of products that fewer vectors wait for,
// and more no longer fit the 16 registers.
#ifndef PI_SPIGOT_AVX2_VECTORS
#define PI_SPIGOT_AVX2_VECTORS 6
#endif

// Vectors of eight passes side by side in an AVX-512 sweep (a batch of eight times as many passes), in 32
// registers: all passes on one thread of an AMD EPYC with AVX-512, the kernel alone (medians of 7, three times in
// turn), 8 took 6.2 to 6.3 ms, 7 6.5 to 6.6, 6 6.7, 5 7.5, 4 9.6, 3 11.4; whole runs, pinned and on 15
// processors, 8 as fast as 6 within the noise.
#ifndef PI_SPIGOT_AVX512_VECTORS
#define PI_SPIGOT_AVX512_VECTORS 8
#endif

// Vectors of two passes side by side in a NEON sweep, in 32 registers: unmeasured, with no 64-bit ARM machine at
// hand; as many passes as AVX2's batch, in twice the registers.
#ifndef PI_SPIGOT_NEON_VECTORS
#define PI_SPIGOT_NEON_VECTORS 12
#endif

// Cells in a block of the wavefront: with the scalar kernel, on 15 processors, 256 ran as 512, 128 6% slower,
// 1024 11%, 2048 31%. With the AVX2 kernel, whole runs on 15 busy processors (means of 31 to 41, twice): 512 took
// 6.1 to 7.4 ms, 1024 5.8 to 6.3 ms (with 15 threads 6.5 to 6.6), 256 6.7 to 7.1, 2048 (15 threads) 6.8 to 7.3:
// 1024 within the noise of 512, which keeps the edge rounds of a block at a tenth of its rounds. Whole runs with
// the table filled by the wavefront, on 15 processors (medians of pairs in turn, 61 twice): 256 took 1.04 to 1.06
// times as long as 512, 1024 0.98 to 1.08.
#ifndef PI_SPIGOT_BLOCK_CELLS
#define PI_SPIGOT_BLOCK_CELLS 512
#endif

// Threads of a run at the most: on 15 processors, on the scheduler that hands a batch's blocks to any free
// thread, 6 took 1.21 times as long as 12 and 15 took 1.02 times (medians of 31, in turn). With the AVX2 kernel
// (means of 31, twice): 12 took 6.2 to 6.5 ms, 15 5.8 to 6.2, 8 6.1 to 6.8, 6 7.3 to 8.1, 4 10.9: 15 within
// the noise of 12. With the table filled by the wavefront and the C++ runtime linked in (medians of pairs in turn,
// 61 twice), against 12: 15 took 0.98 to 1.04 times as long, 8 0.87 to 1.01, 6 1.25 to 1.33: the groups' writes,
// one after the other, bound the run once the first threads are at work, and fewer threads fall behind them.
// With the AVX-512 kernel and the crew (each thread started, some 75 us, on a processor of its own), against
// 12 (medians of 61, twice): 10 took 0.89 and 0.91 times as long, 8 0.90 and 0.90, 6 0.95 and 0.94.
#ifndef PI_SPIGOT_THREADS_AT_MOST
#define PI_SPIGOT_THREADS_AT_MOST 8
#endif

#endif
