// The AVX2 level of the lanes (lanes_block.h), where this build holds it
// (levels.h): its functions alone are compiled for AVX2 and FMA, so that the
// rest of the program stays on the x86-64 baseline.
#ifndef PI_SERIES_SERIES_LANES_AVX2_H
#define PI_SERIES_SERIES_LANES_AVX2_H

#include "levels.h"
#include "series/lanes_block.h"

#if PI_LEVEL_AVX2

// The kernel (LanesKernel) on four lanes of AVX2.
void lanes_block_avx2(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                      const LaneTracking& tracking);

template <>
inline constexpr LanesKernel lanes_kernel<level_avx2> = lanes_block_avx2;

#endif

#endif
