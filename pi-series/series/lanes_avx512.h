// The AVX-512 level of the lanes (lanes_block.h), where this build holds it:
// x86-64 with GCC or Clang, as the AVX2 level (lanes_avx2.h). The portable
// build holds none of it.
#ifndef PI_SERIES_SERIES_LANES_AVX512_H
#define PI_SERIES_SERIES_LANES_AVX512_H

#include "series/lanes_block.h"

#if !defined(PI_PORTABLE_ARITHMETIC) && defined(__x86_64__) && defined(__GNUC__)
#define PI_SERIES_LANES_AVX512 1
#endif

#if defined(PI_SERIES_LANES_AVX512)

// lanes_block on eight lanes of AVX-512. Requires a processor with AVX-512F.
void lanes_block_avx512(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                        const bool* track, unsigned track_low);

#endif

#endif
