// The vector kernel of the block sweep (sweep.h), written once over a vector
// layer: a batch's passes are the lanes of vectors W of 64-bit lanes, and
// lane k is pass first + k. A level's file includes its layer, then this,
// then vector_layer_end.h, and makes sweep_block_of<W, vectors> its entry;
// the layer gives the type W, of W::width lanes, and its operations, and
// PI_VECTOR_FUNCTION, PI_VECTOR_INLINE and PI_VECTOR_UNROLL, from its header
// to vector_layer_end.h: how the kernel's functions are compiled for the
// level, and its loops over the vectors unrolled whole.
//
// Like the scalar sweep's slant, in round i lane k steps on cell i + k, which
// lane k - 1 left in the round before; so lane k's cell, radix and reciprocal
// in round i are the ones of consecutive lanes, consecutive entries of the
// tables. What lane k leaves in round i is what lane k + 1 takes in round
// i - 1: a shift of the cells up one lane from round to round, across the
// vectors, with a new cell from the table in lane 0 and the last lane's cell
// back to the table. Each lane carries its own pass's carry down, as the
// weighted carry.
//
// Each step is the scalar step's (sweep.cpp) in 64-bit lanes, on 10000
// times the cell, which is what the next pass's step takes in:
//   n = w + 10000 c; q = (n m) >> s; w' = q j; 10000 c' = 10000 n - q 10000 (2j + 1),
// so that the products of the new cell's value and of its weight by 10000
// overlap, off the chain from round to round; the last lane's cell goes back
// to the table divided by 10000.
// It is exact: n < 2^31 (the dividends are the scalar passes' own) and
// m < 2^32, and mul_low32 multiplies the low 32 bits of each lane into all
// 64, so n m < 2^63 is the whole product; shift_down takes s, 33 to 47, from
// the high half of the same table entry, so q = floor(n m / 2^s), which
// prepare_reciprocals proves to be floor(n / (2j + 1)). Then q < 2^31 and
// j < 2^15 make q j exact, and so does 10000 (2j + 1) < 2^30 its product with
// q, at most 10000 n < 2^45; the difference is 10000 (n mod (2j + 1)), in
// [0, 20000 j]: no lane ever wraps. The unit tests check each of these bounds
// for every radix. So the layer's operations need only be the exact integer
// ones they are named for.
//
// A block is self-contained, as the scalar sweep's: the rounds at its top,
// while lanes enter it, and the drain at its bottom, while the last lanes go
// on below the first, are edge rounds, in which a lane outside its stretch
// passes the cell it takes on unchanged and keeps its carry; those cells
// reach the last lane and the table like the others. Between the edges all
// lanes step with no masks.
#ifndef PI_SPIGOT_SWEEP_GENERIC_H
#define PI_SPIGOT_SWEEP_GENERIC_H

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "spigot.h"
#include "sweep.h"

namespace {

// The lanes between rounds.
template <class W, int V>
struct SweepLanes {
    W scaled[V];      // 10000 times the cell that lane k left in the round before
    W weighted[V];    // lane k's carry times the weight of its next cell
    W reciprocal[V];  // edge rounds: lane k's reciprocal in the round before
    W top[V];         // lane k steps on cells below top[k] alone
    W at;             // i to i + width - 1, the cells of vector 0's lanes in the next round,
                      // i, with 10000 times their radixes above
};

// The step of each lane on the cell at index j, of which `scaled_in` brings
// in 10000 times the value and `scaled` leaves 10000 times the new one. `at`
// holds j in the low half of each lane and 10000 (2j + 1) in the high half,
// so that one running vector, not two, keeps both in the registers. See the
// top of the file.
template <class W>
PI_VECTOR_INLINE void step(W scaled_in, W reciprocal, W at, W& weighted, W& scaled)
{
    const W n = add(weighted, scaled_in);
    const W q = shift_down(mul_low32(n, reciprocal), high_32(reciprocal));
    weighted = mul_low32(q, at);
    scaled = sub(mul_low32(n, W::splat(10000)), mul_low32(q, high_32(at)));
}

// A reciprocal as the layer's lanes hold it: the multiplier, the shift above.
inline uint64_t reciprocal_lane(const RadixReciprocal& r)
{
    return r.multiplier | uint64_t{r.shift} << 32;
}

// A lane of `at` one index up: j + 1, and 10000 (2j + 1) + 20000 above.
constexpr uint64_t index_up = 1 + (uint64_t{20000} << 32);

// The `at` of step for index j + d: the lanes of `at` are
// j + 2^32 10000 (2j + 1), exact in 64 bits, so that a step of d index_up,
// modulo 2^64, keeps them; below cell 0, in the drain of the bottom block, an
// index reads as 2^32 - 1 and down, above every top, and the lane stays out
// of its stretch as it must.
template <class W>
PI_VECTOR_INLINE W at_plus(W at, int64_t d)
{
    return add(at, W::splat(static_cast<uint64_t>(d) * index_up));
}

// The cell that the last lane left, for the table.
template <class W>
PI_VECTOR_INLINE uint16_t last_cell(W scaled)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(last_lane(scaled)) / 10000);
}

// Rounds i = from - 1 down to `to` in which every lane steps: the reciprocals
// straight from the table.
template <class W, int V>
PI_VECTOR_INLINE void full_rounds(uint16_t* cells, const RadixReciprocal* reciprocals, int from, int to,
                                  SweepLanes<W, V>& s)
{
    constexpr int lanes = W::width * V;
    W scaled[V];
    W weighted[V];
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g) {
        scaled[g] = s.scaled[g];
        weighted[g] = s.weighted[g];
    }
    W at = s.at;
    for (int i = from - 1; i >= to; --i) {
        const W new_cell = W::splat(uint64_t{cells[i]} * 10000);
        // From the last vector down, so that each takes what the one before
        // left in the round before.
        PI_VECTOR_UNROLL
        for (int g = V - 1; g >= 0; --g) {
            const W in = shift_up(scaled[g], g == 0 ? new_cell : scaled[g - 1]);
            W reciprocal;
            load_reciprocals(reciprocal, reciprocals + i + W::width * g);
            step(in, reciprocal, at_plus(at, W::width * g), weighted[g], scaled[g]);
        }
        cells[i + lanes - 1] = last_cell(scaled[V - 1]);
        at = at_plus(at, -1);
    }
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g) {
        s.scaled[g] = scaled[g];
        s.weighted[g] = weighted[g];
    }
    s.at = at;
}

// Edge rounds i = from - 1 down to `to`: lane k steps where low <= i + k <
// top[k], and passes its cell on elsewhere. The reciprocals go up the lanes
// with the cells, so that no lane reads the table outside its stretch. At the
// top, lane 0 takes cell i; in the drain, below the block, it takes nothing.
// The last lane's cell goes to the table once lane 0 has taken it from there
// (i + lanes - 1 < first_top): in a block shorter than the slant, the drain
// begins before the lanes have all entered.
template <class W, int V, bool Drain>
PI_VECTOR_FUNCTION void edge_rounds(uint16_t* cells, const RadixReciprocal* reciprocals, int from, int to,
                                    unsigned low, int first_top, SweepLanes<W, V>& s)
{
    constexpr int lanes = W::width * V;
    const W below_low = W::splat(low - 1);
    for (int i = from - 1; i >= to; --i) {
        W new_cell = W::splat(0);
        W new_reciprocal = W::splat(0);
        if (!Drain) {
            new_cell = W::splat(uint64_t{cells[i]} * 10000);
            new_reciprocal = W::splat(reciprocal_lane(reciprocals[i]));
        }
        PI_VECTOR_UNROLL
        for (int g = V - 1; g >= 0; --g) {
            const W in = shift_up(s.scaled[g], g == 0 ? new_cell : s.scaled[g - 1]);
            s.reciprocal[g] = shift_up(s.reciprocal[g], g == 0 ? new_reciprocal : s.reciprocal[g - 1]);
            const W at = at_plus(s.at, W::width * g);
            const W j = low_32(at);
            const typename W::Mask active = both(greater(j, below_low), greater(s.top[g], j));
            W weighted = s.weighted[g];
            W scaled;
            step(in, s.reciprocal[g], at, weighted, scaled);
            s.weighted[g] = select(active, weighted, s.weighted[g]);
            s.scaled[g] = select(active, scaled, in);
        }
        if (i + lanes - 1 < first_top)
            cells[i + lanes - 1] = last_cell(s.scaled[V - 1]);
        s.at = at_plus(s.at, -1);
    }
}

// sweep_block's contract (sweep.h) for up to W::width V passes, on the level
// of W.
template <class W, int V>
PI_VECTOR_FUNCTION void sweep_block_of(uint16_t* cells, const RadixReciprocal* reciprocals, int first, int count,
                                       unsigned low, unsigned high, uint32_t* accumulators)
{
    constexpr int lanes = W::width * V;
    static_assert(lanes <= sweep_kernel_passes_at_most, "a batch's state holds the lanes");
    assert(first >= 0 && count >= 1 && count <= lanes && first + count <= spigot_passes);
    assert(low >= 1 && low <= high && high <= spigot_cells);
    // Each lane's stretch, [low, top); a lane past the batch's passes, or
    // whose pass ends below the block, has none and passes every cell on.
    uint64_t tops[lanes];
    uint64_t weighted[lanes];
    int full_top = static_cast<int>(high);  // below it, every lane steps: min of top[k] - k
    for (int k = 0; k < lanes; ++k) {
        unsigned top = low;
        if (k < count)
            top = std::max(std::min<unsigned>(pass_length(first + k), high), low);
        tops[k] = top;
        weighted[k] = k < count ? accumulators[k] : 0;
        full_top = std::min(full_top, static_cast<int>(top) - k);
    }
    const int first_top = static_cast<int>(tops[0]);
    if (first_top <= static_cast<int>(low))
        return;  // no pass reaches the block
    SweepLanes<W, V> s;
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g) {
        s.scaled[g] = W::splat(0);
        s.reciprocal[g] = W::splat(0);
        s.weighted[g] = W::load(weighted + W::width * g);
        s.top[g] = W::load(tops + W::width * g);
    }
    const uint64_t j = static_cast<uint64_t>(first_top) - 1;
    uint64_t at[W::width];
    for (int k = 0; k < W::width; ++k)
        at[k] = j + ((20000 * j + 10000) << 32) + static_cast<uint64_t>(k) * index_up;
    s.at = W::load(at);
    const int full_from = std::max(std::min(full_top, first_top), static_cast<int>(low));
    edge_rounds<W, V, false>(cells, reciprocals, first_top, full_from, low, first_top, s);
    full_rounds(cells, reciprocals, full_from, static_cast<int>(low), s);
    // The drain's reciprocals go on up the lanes from those of round low:
    // lane k's of cell low + k, where the table has one.
    RadixReciprocal next[lanes];
    for (int k = 0; k < lanes; ++k)
        next[k] = low + k < spigot_cells ? reciprocals[low + k] : RadixReciprocal{0, 0};
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g)
        load_reciprocals(s.reciprocal[g], next + W::width * g);
    edge_rounds<W, V, true>(cells, reciprocals, static_cast<int>(low), static_cast<int>(low) - lanes + 1, low,
                            first_top, s);
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g)
        store(weighted + W::width * g, s.weighted[g]);
    for (int k = 0; k < count; ++k)
        accumulators[k] = static_cast<uint32_t>(weighted[k]);
}

}  // namespace

#endif
