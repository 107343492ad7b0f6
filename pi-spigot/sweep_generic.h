// The vector kernel of the block sweep (sweep.h), written once over a vector
// layer of doubles: a batch's passes are the lanes of vectors D, and lane k
// is pass first + k. A level's file includes its layer (lane_doubles_LEVEL.h,
// the one the series' kernel is written over too), then this, then
// vector_layer_end.h, and makes sweep_block_of<D, vectors> its entry; the
// layer gives the type D, of D::width lanes, and its operations, and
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
// Each step is the scalar step's (sweep.cpp) in doubles, every value an
// integer below 2^53, held exactly: at cell j, of radix d = 2j + 1 and
// reciprocal r (1/d rounded), from the cell c and the weighted carry w,
//   n = c 10000 + w;  q = floor(n r + 2^-18);  w' = q j;  c' = n - q d,
// the first, the second and the last fused multiply-adds, rounded once.
// It is exact: c <= 2j < 2^16 and w < 2^31 - 10000 c (the dividends are the
// scalar passes' own, below 2^31), so n is an integer below 2^31 and the
// product and sum are exact. The floor of n r + 2^-18, rounded once, is
// floor(n/d), as prepare_double_reciprocals proves (sweep.cpp): so q is the
// quotient, below 2^31 / 3. Then q j < n/2 is exact, and so is c' = n - q d,
// in [0, d), which the multiply-add rounds once from the exact difference. So
// the layer's mul_add, neg_mul_add and mul need only round as IEEE's
// operations do, and its other operations be exact, as add, floor, compares
// and moves of integers below 2^53 are; none is fused with another nor
// reordered (the instance files are built with -ffp-contract=off).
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
template <class D, int V>
struct SweepLanes {
    D cell[V];        // the cell that lane k left in the round before
    D weighted[V];    // lane k's carry times the weight of its next cell
    D reciprocal[V];  // edge rounds: lane k's reciprocal in the round before
    D top[V];         // lane k steps on cells below top[k] alone
    D index;          // i to i + width - 1, the cells of vector 0's lanes in the next round
    D radix;          // their radixes, 2 index + 1
};

// The step of each lane on the cell at index j, of radix 2j + 1, of which
// `cell_in` brings in the value and `cell` leaves the new one. See the top
// of the file.
template <class D>
PI_VECTOR_INLINE void step(D cell_in, D reciprocal, D index, D radix, D& weighted, D& cell)
{
    const D n = mul_add(cell_in, D::splat(10000.0), weighted);
    const D q = round_down(mul_add(n, reciprocal, D::splat(0x1p-18)));
    weighted = mul(q, index);
    cell = neg_mul_add(q, radix, n);
}

// The cell that the last lane left, for the table.
template <class D>
PI_VECTOR_INLINE uint16_t last_cell(D cell)
{
    double last;
    store_last_lane(&last, cell);
    return static_cast<uint16_t>(last);
}

// Rounds i = from - 1 down to `to` in which every lane steps: the reciprocals
// straight from the table.
template <class D, int V>
PI_VECTOR_INLINE void full_rounds(uint16_t* cells, const double* reciprocals, int from, int to, SweepLanes<D, V>& s)
{
    constexpr int lanes = D::width * V;
    D cell[V];
    D weighted[V];
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g) {
        cell[g] = s.cell[g];
        weighted[g] = s.weighted[g];
    }
    D index = s.index;
    D radix = s.radix;
    for (int i = from - 1; i >= to; --i) {
        const D new_cell = D::splat(cells[i]);
        // From the last vector down, so that each takes what the one before
        // left in the round before.
        PI_VECTOR_UNROLL
        for (int g = V - 1; g >= 0; --g) {
            const D in = shift_up(cell[g], g == 0 ? new_cell : cell[g - 1]);
            step(in, D::load(reciprocals + i + D::width * g), add(index, D::splat(D::width * g)),
                 add(radix, D::splat(2 * D::width * g)), weighted[g], cell[g]);
        }
        cells[i + lanes - 1] = last_cell(cell[V - 1]);
        index = sub(index, D::splat(1.0));
        radix = sub(radix, D::splat(2.0));
    }
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g) {
        s.cell[g] = cell[g];
        s.weighted[g] = weighted[g];
    }
    s.index = index;
    s.radix = radix;
}

// Edge rounds i = from - 1 down to `to`: lane k steps where low <= i + k <
// top[k], and passes its cell on elsewhere. The reciprocals go up the lanes
// with the cells, so that no lane reads the table outside its stretch. At the
// top, lane 0 takes cell i; in the drain, below the block, it takes nothing,
// and the indexes below cell 0 are negative, below low, out of every stretch.
// The last lane's cell goes to the table once lane 0 has taken it from there
// (i + lanes - 1 < first_top): in a block shorter than the slant, the drain
// begins before the lanes have all entered.
template <class D, int V, bool Drain>
PI_VECTOR_FUNCTION void edge_rounds(uint16_t* cells, const double* reciprocals, int from, int to, unsigned low,
                                    int first_top, SweepLanes<D, V>& s)
{
    constexpr int lanes = D::width * V;
    const D first = D::splat(low);
    for (int i = from - 1; i >= to; --i) {
        D new_cell = D::splat(0.0);
        D new_reciprocal = D::splat(0.0);
        if (!Drain) {
            new_cell = D::splat(cells[i]);
            new_reciprocal = D::splat(reciprocals[i]);
        }
        PI_VECTOR_UNROLL
        for (int g = V - 1; g >= 0; --g) {
            const D in = shift_up(s.cell[g], g == 0 ? new_cell : s.cell[g - 1]);
            s.reciprocal[g] = shift_up(s.reciprocal[g], g == 0 ? new_reciprocal : s.reciprocal[g - 1]);
            const D index = add(s.index, D::splat(D::width * g));
            const typename D::Mask active = both(at_least(index, first), below(index, s.top[g]));
            D weighted = s.weighted[g];
            D cell;
            step(in, s.reciprocal[g], index, add(s.radix, D::splat(2 * D::width * g)), weighted, cell);
            s.weighted[g] = select(active, weighted, s.weighted[g]);
            s.cell[g] = select(active, cell, in);
        }
        if (i + lanes - 1 < first_top)
            cells[i + lanes - 1] = last_cell(s.cell[V - 1]);
        s.index = sub(s.index, D::splat(1.0));
        s.radix = sub(s.radix, D::splat(2.0));
    }
}

// sweep_block's contract (sweep.h) for up to D::width V passes, on the level
// of D.
template <class D, int V>
PI_VECTOR_FUNCTION void sweep_block_of(uint16_t* cells, const double* reciprocals, int first, int count,
                                       unsigned low, unsigned high, uint32_t* accumulators)
{
    constexpr int lanes = D::width * V;
    static_assert(lanes <= sweep_kernel_passes_at_most, "a batch's state holds the lanes");
    assert(first >= 0 && count >= 1 && count <= lanes && first + count <= spigot_passes);
    assert(low >= 1 && low <= high && high <= spigot_cells);
    // Each lane's stretch, [low, top); a lane past the batch's passes, or
    // whose pass ends below the block, has none and passes every cell on.
    double tops[lanes];
    double weighted[lanes];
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
    SweepLanes<D, V> s;
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g) {
        s.cell[g] = D::splat(0.0);
        s.reciprocal[g] = D::splat(0.0);
        s.weighted[g] = D::load(weighted + D::width * g);
        s.top[g] = D::load(tops + D::width * g);
    }
    double index[D::width];
    for (int k = 0; k < D::width; ++k)
        index[k] = first_top - 1 + k;
    s.index = D::load(index);
    s.radix = mul_add(s.index, D::splat(2.0), D::splat(1.0));
    const int full_from = std::max(std::min(full_top, first_top), static_cast<int>(low));
    edge_rounds<D, V, false>(cells, reciprocals, first_top, full_from, low, first_top, s);
    full_rounds(cells, reciprocals, full_from, static_cast<int>(low), s);
    // The drain's reciprocals go on up the lanes from those of round low:
    // lane k's of cell low + k, where the table has one.
    double next[lanes];
    for (int k = 0; k < lanes; ++k)
        next[k] = low + k < spigot_cells ? reciprocals[low + k] : 0.0;
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g)
        s.reciprocal[g] = D::load(next + D::width * g);
    edge_rounds<D, V, true>(cells, reciprocals, static_cast<int>(low), static_cast<int>(low) - lanes + 1, low,
                            first_top, s);
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g)
        store(weighted + D::width * g, s.weighted[g]);
    for (int k = 0; k < count; ++k)
        accumulators[k] = static_cast<uint32_t>(weighted[k]);
}

}  // namespace

#endif
