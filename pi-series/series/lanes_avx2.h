// The AVX2 level of the lanes (lanes_block.h), where this build holds it:
// x86-64 with GCC or Clang, which compile its functions alone for AVX2 and
// FMA by their target attribute, so that the rest of the program stays on
// the x86-64 baseline. The portable build holds none of it.
#ifndef PI_SERIES_SERIES_LANES_AVX2_H
#define PI_SERIES_SERIES_LANES_AVX2_H

#include "series/lanes_block.h"

#if !defined(PI_PORTABLE_ARITHMETIC) && defined(__x86_64__) && defined(__GNUC__)
#define PI_SERIES_LANES_AVX2 1
#endif

#if defined(PI_SERIES_LANES_AVX2)

// lanes_block on four lanes of AVX2. Requires a processor with AVX2 and FMA.
void lanes_block_avx2(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                      const bool* track, unsigned track_low);

#endif

#endif
