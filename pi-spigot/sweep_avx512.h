// The sweep of a batch of passes over a block with the passes as the lanes of
// AVX-512 vectors, where this build holds the level (levels.h): its functions
// alone are compiled for AVX-512F, by their target attribute, so that the
// rest of the program stays on the x86-64 baseline. A run takes it only on a
// processor that runs the level.
#ifndef PI_SPIGOT_SWEEP_AVX512_H
#define PI_SPIGOT_SWEEP_AVX512_H

#include <cstdint>

#include "levels.h"
#include "spigot.h"
#include "sweep.h"
#include "tuning.h"

#if PI_LEVEL_AVX512

// The passes of a batch: two a lane, eight doubles to a vector, the
// vectors side by side so that the steps of a round hide each other's latency.
constexpr int sweep_avx512_passes = sweep_vector_passes_a_lane * 8 * PI_SPIGOT_AVX512_VECTORS;
static_assert(sweep_avx512_passes >= sweep_vector_passes_a_lane * 8, "one vector at least");

// sweep_block's contract (sweep.h) for up to sweep_avx512_passes passes, two a
// group, over prepare_double_reciprocals' reciprocals.
// Requires a processor with AVX-512F, AVX2 and FMA.
void sweep_block_avx512(uint16_t* cells, const void* reciprocals, int first, int count, unsigned low,
                        unsigned high, uint64_t* accumulators);

template <>
inline constexpr SweepKernel sweep_kernel<level_avx512> = {sweep_block_avx512, prepare_double_reciprocals,
                                                    sweep_avx512_passes, sweep_vector_passes_a_lane};

#endif

#endif
