// The NEON level of the lanes (lanes_block.h), where this build holds it
// (levels.h): 64-bit ARM, where every processor runs it.
#ifndef PI_SERIES_SERIES_LANES_NEON_H
#define PI_SERIES_SERIES_LANES_NEON_H

#include "levels.h"
#include "series/lanes_block.h"

#if PI_LEVEL_NEON

// The kernel (LanesKernel) on two lanes of NEON.
void lanes_block_neon(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                      const LaneTracking& tracking);

template <>
inline constexpr LanesKernel lanes_kernel<level_neon> = lanes_block_neon;

#endif

#endif
