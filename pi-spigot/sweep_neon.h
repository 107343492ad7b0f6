// The sweep of a batch of passes over a block with the passes as the lanes of
// NEON vectors, where this build holds it: 64-bit ARM, where NEON is part of
// the base architecture, so that every processor runs it. The portable build
// holds none of it.
#ifndef PI_SPIGOT_SWEEP_NEON_H
#define PI_SPIGOT_SWEEP_NEON_H

#include <cstdint>

#include "spigot.h"
#include "sweep.h"
#include "tuning.h"

#if !defined(PI_PORTABLE_ARITHMETIC) && defined(__aarch64__) && defined(__GNUC__)
#define PI_SPIGOT_NEON 1
#endif

#if defined(PI_SPIGOT_NEON)

// The passes of a batch: two lanes of 64 bits to a vector, the vectors side
// by side so that the steps of a round hide each other's latency.
constexpr int sweep_neon_passes = 2 * PI_SPIGOT_NEON_VECTORS;
static_assert(sweep_neon_passes >= 2 && sweep_neon_passes <= sweep_kernel_passes_at_most, "one vector at least");

// sweep_block's contract (sweep.h) for up to sweep_neon_passes passes.
void sweep_block_neon(uint16_t* cells, const RadixReciprocal* reciprocals, int first, int count, unsigned low,
                      unsigned high, uint32_t* accumulators);

#endif

#endif
