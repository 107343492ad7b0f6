// The passes of the spigot over a block of cells, several side by side.
#ifndef PI_SPIGOT_SWEEP_H
#define PI_SPIGOT_SWEEP_H

#include <array>
#include <cstdint>

#include "levels.h"
#include "spigot.h"
#include "tuning.h"

// The passes that the scalar sweep takes side by side, so that the
// multiplier, not the latency of one pass's chain of divisions, bounds the
// sweep; with too many, their state no longer fits the registers.
constexpr int sweep_passes_at_most = PI_SPIGOT_SWEEP_PASSES;
static_assert(sweep_passes_at_most >= 1, "a sweep takes one pass at least");

// The active length of pass `pass` (from 0, below spigot_passes): it sweeps
// cells length - 1 down to 1.
inline unsigned pass_length(int pass)
{
    return spigot_cells - spigot_step * static_cast<unsigned>(pass);
}

// Passes first to first + count - 1 (from 0, 1 <= count <= sweep_passes_at_most,
// first + count <= spigot_passes) over cells [low, high), 1 <= low <= high <=
// spigot_cells, from the top down, each pass within its own stretch of the
// table. Pass k goes on from accumulators[k], the carry that its cells from
// `high` up have left times high, the weight of the next cell (0 above its
// stretch), and leaves there its carry out of cell low times low; out of
// cell 1, that is the carry itself.
// The reciprocals are prepare_reciprocals'.
void sweep_block(uint16_t* cells, const void* reciprocals, int first, int count, unsigned low, unsigned high,
                 uint32_t* accumulators);

// The passes of a batch at the most, whatever its kernel: the room of a
// batch's state.
constexpr int sweep_kernel_passes_at_most = 64;
static_assert(sweep_passes_at_most <= sweep_kernel_passes_at_most, "the plain level's batch fits");

// The sweep of a batch on a level: sweep_block's contract for up to `passes`
// passes, those that it takes side by side, over the reciprocals in the
// level's form, which `prepare` fills.
struct SweepKernel {
    void (*sweep)(uint16_t* cells, const void* reciprocals, int first, int count, unsigned low, unsigned high,
                  uint32_t* accumulators);
    void (*prepare)(void* reciprocals, unsigned low, unsigned high);
    int passes;
};

// The kernel of a level where this build holds it, else none: each level's
// header (sweep_avx2.h and the like) gives its own, and the plain level's is
// sweep_block.
template <Level level>
inline constexpr SweepKernel sweep_kernel = {nullptr, nullptr, 0};
template <>
inline constexpr SweepKernel sweep_kernel<level_plain> = {sweep_block, prepare_reciprocals, sweep_passes_at_most};

// Every level's kernel, at its level's place.
extern const std::array<SweepKernel, level_count> sweep_kernels;

// Adds the part of carry that reaches 10000 to cell 0 and returns that sum, the
// next four digits: at most 9999, since in these passes no group carries into
// the one before it. Cell 0 keeps the low four digits of carry for the next group.
uint16_t take_group(uint16_t* cells, uint32_t carry);

#endif
