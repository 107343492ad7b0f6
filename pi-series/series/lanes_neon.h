// The NEON level of the lanes (lanes_block.h), where this build holds it:
// 64-bit ARM, where NEON is part of the base architecture, so that every
// processor runs it and no check at run time is needed. The portable build
// holds none of it.
#ifndef PI_SERIES_SERIES_LANES_NEON_H
#define PI_SERIES_SERIES_LANES_NEON_H

#include "series/lanes_block.h"

#if !defined(PI_PORTABLE_ARITHMETIC) && defined(__aarch64__) && defined(__GNUC__)
#define PI_SERIES_LANES_NEON 1
#endif

#if defined(PI_SERIES_LANES_NEON)

// lanes_block on two lanes of NEON.
void lanes_block_neon(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                      const bool* track, unsigned track_low);

#endif

#endif
