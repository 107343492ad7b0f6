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

// A batch's passes go through its block in groups of passes_a_carry (1 or 2)
// consecutive passes, whose carries one accumulator holds as one number: the
// carries handed from cell h down to cell h - 1 (h is high coming in, low
// going out) by each pass of length h at least, in base 10000, the group's
// first pass highest (one of length h, which begins at cell h - 1, carries 0).
// Two passes' carries c and c' so held, 10000 c + c', are the carry of the
// two at once: at a cell a of radix d that both pass, with Q = 10000 c + c'
// coming in times the weight w, the first pass's dividend is n = 10000 a + c w
// = d q + r, and the second's is n' = 10000 r + c' w = d q' + r'; so
// 10^8 a + Q w = 10000 n + c' w = d (10000 q + q') + r', the joint carry out
// and the cell that the second pass leaves.
//
// Passes first to first + count - 1 (from 0, 1 <= count <= sweep_passes_at_most,
// first + count <= spigot_passes) over cells [low, high), 1 <= low <= high <=
// spigot_cells, from the top down, each pass within its own stretch of the
// table. Pass k is in group k, and goes on from accumulators[k]: the carry
// that its cells from `high` up have left times high, the weight of the next
// cell (0 above its stretch), and leaves there its carry out of cell low
// times low; out of cell 1, that is the carry itself.
// The reciprocals are prepare_reciprocals'.
void sweep_block(uint16_t* cells, const void* reciprocals, int first, int count, unsigned low, unsigned high,
                 uint64_t* accumulators);

// The passes of a batch at the most, whatever its kernel, and the carries
// of their groups: the room of a batch's state.
constexpr int sweep_kernel_passes_at_most = 128;
constexpr int sweep_kernel_carries_at_most = 64;
static_assert(sweep_passes_at_most <= sweep_kernel_carries_at_most, "the plain level's batch fits");

// The sweep of a batch on a level: sweep_block's contract for up to `passes`
// passes, in groups of passes_a_carry, over the reciprocals in the level's
// form, which `prepare` fills. Group m, passes first + m passes_a_carry on,
// goes on from accumulators[m] and leaves its carry there.
struct SweepKernel {
    void (*sweep)(uint16_t* cells, const void* reciprocals, int first, int count, unsigned low, unsigned high,
                  uint64_t* accumulators);
    void (*prepare)(void* reciprocals, unsigned low, unsigned high);
    int passes;
    int passes_a_carry;
};

// The vector kernels' groups, a lane's: two passes, the most whose joint
// dividends, below 2^44, a double holds exactly (sweep_generic.h).
constexpr int sweep_vector_passes_a_lane = 2;

// The kernel of a level where this build holds it, else none: each level's
// header (sweep_avx2.h and the like) gives its own, and the plain level's is
// sweep_block.
template <Level level>
inline constexpr SweepKernel sweep_kernel = {nullptr, nullptr, 0, 1};
template <>
inline constexpr SweepKernel sweep_kernel<level_plain> = {sweep_block, prepare_reciprocals, sweep_passes_at_most, 1};

// Every level's kernel, at its level's place.
extern const std::array<SweepKernel, level_count> sweep_kernels;

// The groups of digits of `passes` consecutive passes (1 or 2), in order, into
// groups[], from their carry out of cell 1 as a group's accumulator holds it.
// Cell 0 times 10000^passes plus that carry is their groups' digits and then
// the next four: cell 0 holds the four after the last group written, and each
// pass adds to them what reaches 10000 of its carry, in which no group carries
// into the one before it (none reaches 10000). Cell 0 keeps the last four, for
// the next group.
void take_groups(uint16_t* cells, uint64_t carry, int passes, uint16_t* groups);

#endif
