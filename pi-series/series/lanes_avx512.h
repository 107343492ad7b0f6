// The AVX-512 level of the lanes (lanes_block.h), where this build holds it
// (levels.h), as the AVX2 level (lanes_avx2.h).
#ifndef PI_SERIES_SERIES_LANES_AVX512_H
#define PI_SERIES_SERIES_LANES_AVX512_H

#include "levels.h"
#include "series/lanes_block.h"

#if PI_LEVEL_AVX512

// The kernel (LanesKernel) on eight lanes of AVX-512.
void lanes_block_avx512(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                        const LaneTracking& tracking);

template <>
inline constexpr LanesKernel lanes_kernel<level_avx512> = lanes_block_avx512;

#endif

#endif
