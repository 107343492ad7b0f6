// The sweep of a batch of passes over a block with the passes as the lanes of
// NEON vectors, where this build holds the level (levels.h): 64-bit ARM,
// where every processor runs it.
#ifndef PI_SPIGOT_SWEEP_NEON_H
#define PI_SPIGOT_SWEEP_NEON_H

#include <cstdint>

#include "levels.h"
#include "spigot.h"
#include "sweep.h"
#include "tuning.h"

#if PI_LEVEL_NEON

// The passes of a batch: two a lane, two doubles to a vector, the
// vectors side by side so that the steps of a round hide each other's latency.
constexpr int sweep_neon_passes = sweep_vector_passes_a_lane * 2 * PI_SPIGOT_NEON_VECTORS;
static_assert(sweep_neon_passes >= sweep_vector_passes_a_lane * 2, "one vector at least");

// sweep_block's contract (sweep.h) for up to sweep_neon_passes passes, two a
// group, over prepare_double_reciprocals' reciprocals.
void sweep_block_neon(uint16_t* cells, const void* reciprocals, int first, int count, unsigned low,
                      unsigned high, uint64_t* accumulators);

template <>
inline constexpr SweepKernel sweep_kernel<level_neon> = {sweep_block_neon, prepare_double_reciprocals,
                                                         sweep_neon_passes, sweep_vector_passes_a_lane};

#endif

#endif
