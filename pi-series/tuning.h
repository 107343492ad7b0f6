// The measured tuning constants of pi-series, each a default that a build can
// set otherwise (-DNAME=VALUE), so that a benchmark can sweep them. None of
// them changes a byte of the output: they only move the work around.
#ifndef PI_SERIES_TUNING_H
#define PI_SERIES_TUNING_H

// Rows of a division with more chains than this in step take no part of a
// quotient's sum: the processor is busy enough without it, and the sum is
// cheaper as a sweep of its own (measured with 1 to 5 chains).
#ifndef PI_SERIES_SUMMED_CHAINS_AT_MOST
#define PI_SERIES_SUMMED_CHAINS_AT_MOST 2
#endif

// Below this many words a run takes some milliseconds and threads cost as
// much as they save (measured on 15 processors: even at 2048 words, with the
// word-by-word engines and with the lanes alike; with the lanes, 1.4 times
// faster at 2900).
#ifndef PI_SERIES_THREADS_FROM_WORDS
#define PI_SERIES_THREADS_FROM_WORDS 2048
#endif

// The words that pay for each thread of a run, with the word-by-word engines
// and with the lanes: more threads start and spin for longer than their share
// of the work takes. Measured on 15 processors (AVX-512), medians of pairs in
// turn: with the AVX-512 lanes, 1024 words a thread took 0.93 of 512's time
// at 10000 decimals and 0.82 at 30000 while each thread started for a run of
// its own and the system left some on busy processors; with the crew, its
// threads each on a processor of their own, 512 words took 0.90 of 1024's
// time at 10000 and 0.92 at 30000 (768: 0.99 and 0.92); at 94835 decimals
// every processor runs. Word by word, 256 words a thread took 0.85 of a
// thread for every processor at 10000 decimals and the same at 30000.
#ifndef PI_SERIES_WORDS_A_THREAD
#define PI_SERIES_WORDS_A_THREAD 256
#endif
#ifndef PI_SERIES_LANE_WORDS_A_THREAD
#define PI_SERIES_LANE_WORDS_A_THREAD 512
#endif

// The threads of a wavefront at the most.
#ifndef PI_SERIES_THREADS_AT_MOST
#define PI_SERIES_THREADS_AT_MOST 32
#endif

// The passes of a batch of the series' wavefront: enough that a block's
// words are worked on many times per fetch.
#ifndef PI_SERIES_BATCH_PASSES
#define PI_SERIES_BATCH_PASSES 64
#endif

// The blocks that the series' wavefront cuts the words into, at the most:
// some sixty keep it deep enough for the threads until late in the run, and
// larger blocks cost less to wait for (measured a few per cent faster than forty).
#ifndef PI_SERIES_BLOCKS_AT_MOST
#define PI_SERIES_BLOCKS_AT_MOST 60
#endif

// The limbs of a block of the series' wavefront at the most.
#ifndef PI_SERIES_BLOCK_LIMBS_AT_MOST
#define PI_SERIES_BLOCK_LIMBS_AT_MOST 128
#endif

// The passes of a batch of the lanes, whatever the level's width.
#ifndef PI_SERIES_LANE_BATCH
#define PI_SERIES_LANE_BATCH 32
#endif

// The vectors of a strip of the lanes, per level: with three or four terms in
// a block, few enough that most of a strip's state stays in registers; with
// one or two, enough to hide the latency of the rows' passing from pass to
// pass. AVX2, four lanes to a vector in 16 registers (measured: the whole run
// pinned 14 % faster than strips of 2 and 4):
#ifndef PI_SERIES_LANE_STRIP_VECTORS_MANY_TERMS
#define PI_SERIES_LANE_STRIP_VECTORS_MANY_TERMS 2
#endif
#ifndef PI_SERIES_LANE_STRIP_VECTORS_FEW_TERMS
#define PI_SERIES_LANE_STRIP_VECTORS_FEW_TERMS 8
#endif
// AVX-512, eight lanes to a vector in 32 registers:
#ifndef PI_SERIES_LANE_AVX512_STRIP_VECTORS_MANY_TERMS
#define PI_SERIES_LANE_AVX512_STRIP_VECTORS_MANY_TERMS 2
#endif
#ifndef PI_SERIES_LANE_AVX512_STRIP_VECTORS_FEW_TERMS
#define PI_SERIES_LANE_AVX512_STRIP_VECTORS_FEW_TERMS 4
#endif
// NEON, two lanes to a vector in 32 registers: unmeasured, with no 64-bit ARM
// machine at hand; AVX-512's vectors, as its registers are as many.
#ifndef PI_SERIES_LANE_NEON_STRIP_VECTORS_MANY_TERMS
#define PI_SERIES_LANE_NEON_STRIP_VECTORS_MANY_TERMS 2
#endif
#ifndef PI_SERIES_LANE_NEON_STRIP_VECTORS_FEW_TERMS
#define PI_SERIES_LANE_NEON_STRIP_VECTORS_FEW_TERMS 4
#endif

// The rows of a block of the lanes at the least, on one thread and on more,
// and the blocks at the most. Each strip fills and drains the lanes at a
// block's edges; smaller blocks give the threads more to do at once (measured
// on 15 processors 13 % faster than 256 rows; on one, 5 % slower).
#ifndef PI_SERIES_LANE_BLOCK_ROWS_ONE_THREAD
#define PI_SERIES_LANE_BLOCK_ROWS_ONE_THREAD 256
#endif
#ifndef PI_SERIES_LANE_BLOCK_ROWS
#define PI_SERIES_LANE_BLOCK_ROWS 128
#endif
#ifndef PI_SERIES_LANE_BLOCKS_AT_MOST
#define PI_SERIES_LANE_BLOCKS_AT_MOST 128
#endif

// The sweeps of a batch of the decimal sweeps' wavefront, and the words of its blocks.
#ifndef PI_SERIES_DIGITS_BATCH_SWEEPS
#define PI_SERIES_DIGITS_BATCH_SWEEPS 64
#endif
#ifndef PI_SERIES_DIGITS_BLOCK_WORDS
#define PI_SERIES_DIGITS_BLOCK_WORDS 512
#endif

#endif
