// The sweep of a batch of passes over a block with the passes as the lanes of
// AVX2 vectors, where this build holds it: x86-64 with GCC or Clang, which
// compile its functions for AVX2 alone by their target attribute, so that the
// rest of the program stays on the x86-64 baseline. The portable build holds
// none of it. A run takes it only on a processor that has AVX2.
#ifndef PI_SPIGOT_SWEEP_AVX2_H
#define PI_SPIGOT_SWEEP_AVX2_H

#include <cstdint>

#include "spigot.h"
#include "sweep.h"
#include "tuning.h"

#if !defined(PI_PORTABLE_ARITHMETIC) && defined(__x86_64__) && defined(__GNUC__)
#define PI_SPIGOT_AVX2 1
#endif

#if defined(PI_SPIGOT_AVX2)

// The passes of a batch: four lanes of 64 bits to a vector, the vectors side
// by side so that the steps of a round hide each other's latency.
constexpr int sweep_avx2_passes = 4 * PI_SPIGOT_AVX2_VECTORS;
static_assert(sweep_avx2_passes >= 4 && sweep_avx2_passes <= sweep_kernel_passes_at_most, "one vector at least");

// sweep_block's contract (sweep.h) for up to sweep_avx2_passes passes.
// Requires a processor with AVX2.
void sweep_block_avx2(uint16_t* cells, const RadixReciprocal* reciprocals, int first, int count, unsigned low,
                      unsigned high, uint32_t* accumulators);

#endif

#endif
