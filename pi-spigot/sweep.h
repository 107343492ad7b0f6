// The passes of the spigot over a block of cells, several side by side.
#ifndef PI_SPIGOT_SWEEP_H
#define PI_SPIGOT_SWEEP_H

#include <cstdint>

#include "spigot.h"
#include "tuning.h"

// The passes that one sweep takes side by side, so that the multiplier, not
// the latency of one pass's chain of divisions, bounds the sweep; with too
// many, their state no longer fits the registers.
constexpr int sweep_passes_at_most = PI_SPIGOT_SWEEP_PASSES;
static_assert(sweep_passes_at_most >= 1, "a sweep takes one pass at least");

// Passes first to first + count - 1 (from 0, 1 <= count <= sweep_passes_at_most,
// first + count <= spigot_passes) over cells [low, high), 1 <= low <= high,
// from the top down, each pass within its own stretch of the table. Pass k
// goes on from accumulators[k], the carry that its cells above `high` have
// left, and leaves there the carry out of cell low.
void sweep_block(uint16_t* cells, const RadixReciprocal* reciprocals, int first, int count, unsigned low,
                 unsigned high, uint32_t* accumulators);

// Adds the part of carry that reaches 10000 to cell 0 and returns that sum, the
// next four digits: at most 9999, since in these passes no group carries into
// the one before it. Cell 0 keeps the low four digits of carry for the next group.
uint16_t take_group(uint16_t* cells, uint32_t carry);

#endif
