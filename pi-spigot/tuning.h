// The measured tuning of pi-spigot. Each value is a default that a build may
// override with -DNAME=value, so that a benchmark can sweep it; the program
// takes them as constants from here.
#ifndef PI_SPIGOT_TUNING_H
#define PI_SPIGOT_TUNING_H

// Passes side by side in a scalar sweep (a batch): on one processor 3 fastest, 2 1.2 times as long, 4 and 5 1.3 times.
#ifndef PI_SPIGOT_SWEEP_PASSES
#define PI_SPIGOT_SWEEP_PASSES 3
#endif

// Vectors of four passes side by side in an AVX2 sweep (a batch of four times as many passes).
#ifndef PI_SPIGOT_AVX2_VECTORS
#define PI_SPIGOT_AVX2_VECTORS 6
#endif

// Cells in a block of the wavefront: on 15 processors 256 ran as 512, 128 6% slower, 1024 11%, 2048 31%.
#ifndef PI_SPIGOT_BLOCK_CELLS
#define PI_SPIGOT_BLOCK_CELLS 512
#endif

// Threads of a run at the most: on 15 processors, on the scheduler that hands a batch's blocks to any free
// thread, 6 took 1.21 times as long as 12 and 15 took 1.02 times (medians of 31, in turn).
#ifndef PI_SPIGOT_THREADS_AT_MOST
#define PI_SPIGOT_THREADS_AT_MOST 12
#endif

#endif
