// The tuning of pi-spigot, as GMP keeps its gmp-mparam.h: each value with the machine, the compiler and the
// date of its measurement. Only tuning is here: the spigot's bounds of capacity follow from its table and live
// beside it, in spigot.h and sweep.h. None of the values changes a byte of the output.
//
// Each value is a default that a build may set otherwise (-DNAME=VALUE), so that bench/sweep-tuning can time
// other values against it and print a record to paste here. Each record is a line
//
//   // measured: MACHINE, COMPILER, DATE:
//
// and its figures below it, indented; a value with no figures says "unmeasured:" and why. A ratio is a time
// over that of the value it is against (below 1: faster).
#ifndef PI_SPIGOT_TUNING_H
#define PI_SPIGOT_TUNING_H

// Passes side by side in a scalar sweep (a batch).
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2026-12-23:
//   one processor: 3 fastest; against 3, 2 1.2, 4 and 5 1.3
#ifndef PI_SPIGOT_SWEEP_PASSES
#define PI_SPIGOT_SWEEP_PASSES 3
#endif

// Vectors of four lanes side by side in an AVX2 sweep, two passes a lane (a batch of eight times as many
// passes): the more, the more steps of a round hide each other's latency, and the more edge rounds a block has;
// past 7, the weighted carries no longer fit the 16 registers with the cells. The figures before 2027-01-03 are
// those of the kernel in 64-bit integers; the next two, those of a pass a lane in doubles, then across the
// vectors lane by lane; the last, of two passes a lane.
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2026-12-23:
//   the kernel alone, all passes on one thread: 6 15.5 ms, 5 16.0 to 16.6, 8 16.4, 4 17.4, 3 24.3
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-02:
//   whole runs pinned to one processor, 21 to 101 each in turn, five sweeps: against 6, 7 0.96 (three of
//   them) to 0.97, 8 0.97, 4 and 5 1.12; again, 41 each: 6 18.4 ms, 7 0.96; on 15 processors 7 0.97 to 1.00,
//   within the noise of a machine that others shared
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-03:
//   the kernel in doubles alone, all passes on one thread pinned (bench/spigot_bench, medians of 5, twice):
//   7 15.5 ms, 10 15.7, 9 15.9 to 16.0, 6 16.3 to 16.4, 8 16.3 to 16.4, 5 18.0; the integer kernel at 7 16.1 to
//   16.2
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-03:
//   the passes across the vectors, whole runs pinned to one processor, 41 each in turn (bench/sweep-tuning):
//   7 14.3 ms; against 7, 6 1.07, 8 0.93, 9 0.90, 10 0.93; on 15 processors, 5 each, 8 and 9 0.94, 10 0.95
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-03:
//   two passes a lane, whole runs pinned to one processor, 41 each in turn (bench/sweep-tuning): 9 7.7 ms;
//   against 9, 6 1.14, 7 1.07, 8 1.03, 10 0.97; again, 10 7.7 ms, 11 and 12 0.98, 14 0.97; on 4 processors
//   (9: 3.5 ms), 8 1.00, 10 0.99, 12 1.01; on 15 (3.4 ms), 8 1.00, 10 0.99, 12 1.02
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-03:
//   the vectors' dividends carried between full rounds, whole runs pinned to one processor, 31 each in turn:
//   against the build before at 10, 8, 9, 10, 11 and 12 all 0.96 to 0.97; then with the edge rounds between
//   changes, against 10 (6.2 ms): 8 1.03, 12 1.01, 14 1.02; on 4 processors (3.2 ms) 8 and 12 1.01, 14 1.03
#ifndef PI_SPIGOT_AVX2_VECTORS
#define PI_SPIGOT_AVX2_VECTORS 10
#endif

// Vectors of eight lanes side by side in an AVX-512 sweep, two passes a lane (a batch of 16 times as many
// passes), in 32 registers.
// measured: AMD EPYC with AVX-512 (F, CD, BW, DQ, VL, IFMA, VBMI), 15 virtual CPUs, shared, g++ 12.2, 2026-12-25:
//   the kernel alone: against 6, 8 0.93
//   the kernel alone, all passes on one thread, medians of 7, three times in turn: 8 6.2 to 6.3 ms, 7 6.5 to
//   6.6, 6 6.7, 5 7.5, 4 9.6, 3 11.4; whole runs, pinned and on 15 processors: 8 as fast as 6 within the noise
// unmeasured since the kernel is in doubles and its passes go across the vectors, two a lane, and its full
// rounds carry a dividend a vector, 2027-01-03: no AVX-512 machine at hand; the count of the integer kernel, in
// the same 32 registers, 128 passes a batch
#ifndef PI_SPIGOT_AVX512_VECTORS
#define PI_SPIGOT_AVX512_VECTORS 8
#endif

// Vectors of two lanes side by side in a NEON sweep, two passes a lane, in 32 registers.
// unmeasured: no 64-bit ARM machine at hand; 24 lanes, AVX2's batch when this was set, in twice the registers
#ifndef PI_SPIGOT_NEON_VECTORS
#define PI_SPIGOT_NEON_VECTORS 12
#endif

// Cells in a block of the wavefront: its edge rounds, as many as a batch's passes at its top and again at its
// bottom, against the batches that the blocks keep at work side by side.
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2026-12-23:
//   the scalar kernel on 15 processors: against 512, 256 1.00, 128 1.06, 1024 1.11, 2048 1.31
//   the AVX2 kernel, whole runs on 15 busy processors, means of 31 to 41, twice: 512 6.1 to 7.4 ms, 1024 5.8 to
//   6.3 (with 15 threads 6.5 to 6.6), 256 6.7 to 7.1, 2048 (15 threads) 6.8 to 7.3
//   whole runs with the table filled by the wavefront, on 15 processors, medians of pairs in turn, 61 twice:
//   against 512, 256 1.04 to 1.06, 1024 0.98 to 1.08
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-03:
//   the passes across 9 vectors, whole runs in turn (bench/sweep-tuning), 21 each, against 512: pinned to one
//   processor (12.9 ms), 1024 0.93, 2048 0.90; on 4 (4.7 ms), 768 0.95, 1024 0.94, 2048 0.91, 3072 0.94, 4096
//   0.97; on 15 (3.8 ms), 1024 0.99, 2048 0.95, 4096 1.17
#ifndef PI_SPIGOT_BLOCK_CELLS
#define PI_SPIGOT_BLOCK_CELLS 2048
#endif

// Threads of a run at the most: the groups' writes, one after the other, bound the run once the first threads
// are at work, and more threads fall behind them.
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2026-12-23:
//   15 processors, the scheduler that hands a batch's blocks to any free thread, medians of 31 in turn: against
//   12, 6 1.21, 15 1.02
//   the AVX2 kernel, means of 31, twice: 12 6.2 to 6.5 ms, 15 5.8 to 6.2, 8 6.1 to 6.8, 6 7.3 to 8.1, 4 10.9
//   the table filled by the wavefront, the C++ runtime linked in, medians of pairs in turn, 61 twice: against
//   12, 15 0.98 to 1.04, 8 0.87 to 1.01, 6 1.25 to 1.33
// measured: AMD EPYC with AVX-512 (F, CD, BW, DQ, VL, IFMA, VBMI), 15 virtual CPUs, shared, g++ 12.2, 2026-12-25:
//   the AVX-512 kernel and the crew, each thread started (some 75 us) on a processor of its own, medians of 61,
//   twice: against 12, 10 0.89 and 0.91, 8 0.90 and 0.90, 6 0.95 and 0.94
#ifndef PI_SPIGOT_THREADS_AT_MOST
#define PI_SPIGOT_THREADS_AT_MOST 8
#endif

#endif
