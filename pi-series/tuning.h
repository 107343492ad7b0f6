// The tuning of pi-series, as GMP keeps its gmp-mparam.h: each measured value
// with the machine, the compiler and the date of its measurement, and the
// limits, which are bounds of capacity and not measured, apart at the end.
// None of them changes a byte of the output: they only move the work around.
//
// A measured value is a default that a build may set otherwise
// (-DNAME=VALUE), so that bench/sweep-tuning can time other values against it
// and print a record to paste here. Each record is a line
//
//   // measured: MACHINE, COMPILER, DATE:
//
// and its figures below it, indented; a value with no figures says
// "unmeasured:" and why. A ratio is a time over that of the value it is
// against (below 1: faster).
#ifndef PI_SERIES_TUNING_H
#define PI_SERIES_TUNING_H

// Measured values.

// Rows of a division with more chains than this in step take no part of a
// quotient's sum: the processor is busy enough without it, and the sum is
// cheaper as a sweep of its own.
// measured: machine not recorded, g++ 12.2, 2026-12-22:
//   1 to 5 chains tried; no figures kept
#ifndef PI_SERIES_SUMMED_CHAINS_AT_MOST
#define PI_SERIES_SUMMED_CHAINS_AT_MOST 2
#endif

// Below this many words a run of the word-by-word engines takes some
// milliseconds and threads cost as much as they save.
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2026-12-23:
//   15 processors against one, word by word and with the lanes alike: even at
//   2048 words; with the lanes, 1.4 times as fast at 2900
#ifndef PI_SERIES_THREADS_FROM_WORDS
#define PI_SERIES_THREADS_FROM_WORDS 2048
#endif
// The same with the lanes, once the crew started its threads once, each on a
// processor of its own.
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-02:
//   the AVX2 lanes, medians of pairs in turn, 31 each, against 2048: on 4
//   processors 1024 0.92 at 5000 decimals and 0.71 at 8000, 512 0.93 and
//   0.72; on 2, 1024 0.85 at 6000; on 15, 1024 0.93 at 5000 and 0.76 at 8000
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-03:
//   the AVX2 lanes, whole runs in turn (bench/sweep-tuning), 21 each, against 1024: on 4 processors 1536 0.96
//   at 5000 and 6000 decimals, 0.97 at 7000, 0.98 and 0.99 at 8000 and 9000, where both take threads; 1280
//   0.95, 0.97 and 0.99; 2048 1.11 at 8000 and 1.17 at 9000; on 15, 1536 0.97 at 5000 and 0.94 at 6000
#ifndef PI_SERIES_LANE_THREADS_FROM_WORDS
#define PI_SERIES_LANE_THREADS_FROM_WORDS 1536
#endif

// The words that pay for each thread of a run, word by word and with the
// lanes: more threads start and spin for longer than their share of the work
// takes. At 94835 decimals every processor runs.
// measured: AMD EPYC with AVX-512 (F, CD, BW, DQ, VL, IFMA, VBMI), 15 virtual CPUs, shared, g++ 12.2, 2026-12-25:
//   word by word, medians of pairs in turn, against a thread for every
//   processor: 256 words a thread 0.85 at 10000 decimals and at 30000
#ifndef PI_SERIES_WORDS_A_THREAD
#define PI_SERIES_WORDS_A_THREAD 256
#endif
// measured: AMD EPYC with AVX-512 (F, CD, BW, DQ, VL, IFMA, VBMI), 15 virtual CPUs, shared, g++ 12.2, 2026-12-25:
//   AVX-512 lanes, medians of pairs in turn, each thread started for a run of
//   its own, some left on busy processors: against 512, 1024 0.93 at 10000
//   decimals and 0.82 at 30000
//   the same with the crew, its threads each on a processor of their own:
//   against 1024, 512 0.90 at 10000 and 0.92 at 30000, 768 0.99 and 0.92
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-03:
//   AVX2 lanes, whole runs in turn, 21 each, against 512: on 4 idle processors 256 0.94 at 6000 decimals, 0.96
//   at 8000, 1.00 at 10000 and 30000; on 15, 0.94 at 6000 and 0.91 at 10000; but with busy loops on 3 of 9
//   processors 256 took 2.0 times 512's time at 6000 (4.6 ms against 2.3) and 1.1 to 1.2 at 10000: the more
//   threads, the more of them on processors that other work holds
#ifndef PI_SERIES_LANE_WORDS_A_THREAD
#define PI_SERIES_LANE_WORDS_A_THREAD 512
#endif

// The passes of a batch of the series' wavefront: enough that a block's
// words are worked on many times per fetch.
// unmeasured: set 2026-12-22 with the wavefront, no figures recorded
#ifndef PI_SERIES_BATCH_PASSES
#define PI_SERIES_BATCH_PASSES 64
#endif

// The blocks that the series' wavefront cuts the words into, at the most:
// some sixty keep it deep enough for the threads until late in the run, and
// larger blocks cost less to wait for.
// measured: machine not recorded, g++ 12.2, 2026-12-22:
//   a few per cent faster than 40
#ifndef PI_SERIES_BLOCKS_AT_MOST
#define PI_SERIES_BLOCKS_AT_MOST 60
#endif

// The passes of a batch of the lanes, whatever the level's width.
// unmeasured: set 2026-12-23 as 8 vectors of AVX2, with its strips below
#ifndef PI_SERIES_LANE_BATCH
#define PI_SERIES_LANE_BATCH 32
#endif

// The vectors of a strip of the lanes, per level: with three or four terms in
// a block, few enough that most of a strip's state stays in registers; with
// one or two, enough to hide the latency of the rows' passing from pass to
// pass.
// AVX2, four lanes to a vector in 16 registers.
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2026-12-23:
//   whole runs pinned: strips of 2 and 8 14 % faster than of 2 and 4
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-02:
//   few terms, whole runs, 21 each in turn, against 8 (medians of pairs): 4
//   0.98 at 94835 and 10000 decimals and 1.00 at 3000 on 1 processor, 0.99
//   at 10000 and 1.00 at 30000 on 4; bench/lanes_bench, one block, ns a
//   division with 1 and 2 terms: 4 0.94 and 0.83 of 8's at 128 rows, 0.98
//   and 0.85 at 256, 1.07 and 0.88 at 2048: a strip of half the lanes has
//   half the edges
#ifndef PI_SERIES_LANE_AVX2_STRIP_VECTORS_MANY_TERMS
#define PI_SERIES_LANE_AVX2_STRIP_VECTORS_MANY_TERMS 2
#endif
#ifndef PI_SERIES_LANE_AVX2_STRIP_VECTORS_FEW_TERMS
#define PI_SERIES_LANE_AVX2_STRIP_VECTORS_FEW_TERMS 4
#endif
// AVX-512, eight lanes to a vector in 32 registers.
// unmeasured: set 2026-12-25 with the level, no figures recorded
#ifndef PI_SERIES_LANE_AVX512_STRIP_VECTORS_MANY_TERMS
#define PI_SERIES_LANE_AVX512_STRIP_VECTORS_MANY_TERMS 2
#endif
#ifndef PI_SERIES_LANE_AVX512_STRIP_VECTORS_FEW_TERMS
#define PI_SERIES_LANE_AVX512_STRIP_VECTORS_FEW_TERMS 4
#endif
// NEON, two lanes to a vector in 32 registers.
// unmeasured: no 64-bit ARM machine at hand; AVX-512's vectors, as its
//   registers are as many
#ifndef PI_SERIES_LANE_NEON_STRIP_VECTORS_MANY_TERMS
#define PI_SERIES_LANE_NEON_STRIP_VECTORS_MANY_TERMS 2
#endif
#ifndef PI_SERIES_LANE_NEON_STRIP_VECTORS_FEW_TERMS
#define PI_SERIES_LANE_NEON_STRIP_VECTORS_FEW_TERMS 4
#endif

// The rows below which the kernel of the lanes runs one or two terms in the
// strips of three or four: a strip of one or two terms fills and drains more
// lanes at a block's edges than a short block pays for.
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-03:
//   the AVX2 lanes, whole runs pinned, 31 each in turn, against none (every
//   block of one or two terms in strips of 4 vectors): 128 rows 0.97 at 1000 decimals, 0.99
//   at 3000 (1.322 ms against 1.341), 0.99 at 6000 and 10000, 1.00 at 94835;
//   on 4 processors 0.99 at 10000 and 1.00 at 30000; 256 1.00 at 10000 and
//   1.02 at 30000 on 4, 512 1.03 at 10000; 64 1.00 at 3000; every block in
//   strips of 2 vectors, 0.99 at 3000 but 1.02 at 10000
// unmeasured on AVX-512 and NEON, whose strips have AVX2's vectors: no such
//   machine at hand
#ifndef PI_SERIES_LANE_SHORT_BLOCK_ROWS
#define PI_SERIES_LANE_SHORT_BLOCK_ROWS 128
#endif

// The rows of a block of the lanes at the least, on one thread and on more.
// Each strip fills and drains the lanes at a block's edges; smaller blocks
// give the threads more to do at once.
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2026-12-23:
//   128 rows 13 % faster than 256 on 15 processors, 5 % slower on one
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-02:
//   one thread, where blocks next to each other that a batch runs alike go
//   to the kernel at once: whole runs pinned, 21 each in turn, against 256
//   (medians of pairs): 64 0.99 at 94835 decimals, 0.96 at 10000, 0.99 at
//   3000; 128 0.99, 0.97, 0.99; 32 0.99, 0.99, 1.03; before they went at
//   once, 512 0.99 at 94835 and 1.05 at 10000, 1024 1.02 and 1.10
#ifndef PI_SERIES_LANE_BLOCK_ROWS_ONE_THREAD
#define PI_SERIES_LANE_BLOCK_ROWS_ONE_THREAD 64
#endif
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-02:
//   several threads, a task taking the ready blocks below its own, whole
//   runs, 11 each in turn, against 128 (medians of pairs): 64 0.94 at 10000
//   decimals and 0.98 at 30000 on 4 processors, 0.93 and 0.96 on 15, 1.01
//   and 1.00 on 2, 0.98 to 1.03 at 5000, 1.00 at 94835 (its blocks are
//   larger); 32 against 64 0.96 to 1.02
#ifndef PI_SERIES_LANE_BLOCK_ROWS
#define PI_SERIES_LANE_BLOCK_ROWS 64
#endif

// The blocks of the lanes at the most on more than one thread: a run large
// enough for larger blocks than the least above takes them, each with its
// edges fewer times.
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-02:
//   whole runs, 15 to 21 each in turn, against 128 (every block of the least
//   rows, 77 at 94835 decimals; medians of pairs): at 94835, 30 0.92 on 2
//   processors, 0.93 on 4, 0.95 on 9; 40 0.94, 0.94 and 0.92; 60 0.97 and
//   0.97 on 2 and 4; at 30000 and 10000, where the least rows hold, 0.99 to
//   1.01 for each
#ifndef PI_SERIES_LANE_BLOCKS_AT_MOST
#define PI_SERIES_LANE_BLOCKS_AT_MOST 40
#endif

// The tasks of a batch for each thread at the least, on more than one: a
// task takes as many of its batch's blocks as are ready, up to its share,
// and runs them at once where they are alike.
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-02:
//   whole runs on 4 processors, 15 each in turn, against 2 (medians of
//   pairs): at 94835 decimals 4 0.89, 8 0.93, 40 (a block a task) 0.92; at
//   10000, where every value gives a block a task, 0.99 to 1.01
#ifndef PI_SERIES_LANE_TASKS_A_THREAD
#define PI_SERIES_LANE_TASKS_A_THREAD 4
#endif

// The sweeps of a batch of the decimal sweeps' wavefront, and the words of its blocks.
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-03:
//   whole runs of pi-series 94835 on 4 processors (bench/sweep-tuning), 21
//   each in turn: 52.9 ms; against 64 sweeps (medians of pairs), 32 1.01,
//   128 1.00; against 512 words, 256 1.01, 1024 1.00: the sweeps are some
//   3 ms of the run on 4 processors
#ifndef PI_SERIES_DIGITS_BATCH_SWEEPS
#define PI_SERIES_DIGITS_BATCH_SWEEPS 64
#endif
#ifndef PI_SERIES_DIGITS_BLOCK_WORDS
#define PI_SERIES_DIGITS_BLOCK_WORDS 512
#endif

// The decimal sweeps that run side by side on a slant, each a limb behind the
// one before: carry chains of their own, for the processor to overlap.
// measured: AMD EPYC (Zen 3, AVX2), 15 virtual CPUs, shared, g++ 12.2, 2027-01-02:
//   bench/fraction_bench, 16 sweeps a call, pinned: 4 105 ps a word a sweep,
//   one sweep at a time 154
//   whole runs of pi-series 94835 on 1 processor (13), 21 each in turn: 4 218.0 ms; against 4 (medians of
//   pairs), 1 1.03, 2 1.01, 3 1.01, 4 1.00, 6 1.01, 8 1.00
//   the same at 30000: 4 26.0 ms; 1 1.02, 2 1.01, 6 1.01
//   on 2 processors (13,14), 3 each at 94835: 1 1.01, 2 1.01, 3 1.00, 6 1.00, 8 0.99
#ifndef PI_SERIES_DIGITS_SLANT_SWEEPS
#define PI_SERIES_DIGITS_SLANT_SWEEPS 4
#endif

// Limits.

// The threads of a run at the most, which size the batch slots of the three
// wavefronts: no more than the scheduler runs.
#define PI_SERIES_THREADS_AT_MOST 32

#endif
