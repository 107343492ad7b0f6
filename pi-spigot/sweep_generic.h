// The vector kernel of the block sweep (sweep.h), written once over a vector
// layer of doubles: a batch's lanes = D::width V passes are the lanes of V
// vectors D. A level's file includes its layer (lane_doubles_LEVEL.h, the one
// the series' kernel is written over too), then this, then
// vector_layer_end.h, and makes sweep_block_of<D, vectors> its entry; the
// layer gives the type D, of D::width lanes, and its operations, and
// PI_VECTOR_FUNCTION, PI_VECTOR_INLINE and PI_VECTOR_UNROLL, from its header
// to vector_layer_end.h: how the kernel's functions are compiled for the
// level, and its loops over the vectors unrolled whole.
//
// Like the scalar sweep's slant, in round i the batch's pass k steps on cell
// i + k, which pass k - 1 left in the round before. Pass k = l V + g is lane
// l of vector g: so vector g takes in its cells as vector g - 1 left them,
// lane for lane, and only vector 0 takes them across lanes, from the last
// vector's lanes one up, with a new cell from the table in lane 0; the last
// vector's last lane gives its cell back to the table. One move across lanes
// a round, where a pass a lane would take one for every vector. Each lane
// carries its own pass's carry down, as the weighted carry.
//
// Lane l of vector g steps on cell i + g + l V: its radix and reciprocal are
// those of cells V apart, no run of the table. So the round's radixes come
// from a window, of which entry m holds those of cells m + l V (a ring of
// entries i to i + V): vector g takes entry i + g, which vector g - 1 took in
// the round before, and each round adds one entry, its reciprocals those of
// entry i + V one lane up with cell i's from the table in lane 0.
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
// in [0, d), which the multiply-add rounds once from the exact difference.
// The window's indexes and radixes are integers below 2^17 in magnitude, one
// less and two less than the entry's before, exactly. So the layer's mul_add,
// neg_mul_add and mul need only round as IEEE's operations do, and its other
// operations be exact, as add, sub, floor, compares and moves of integers
// below 2^53 are; none is fused with another nor reordered (the instance
// files are built with -ffp-contract=off).
//
// A block is self-contained, as the scalar sweep's: the rounds at its top,
// while lanes enter it, and the drain at its bottom, while the last lanes go
// on below the first, are edge rounds, in which a lane outside its stretch
// passes the cell it takes on unchanged and keeps its carry; those cells
// reach the last lane and the table like the others. Between the edges all
// lanes step with no masks. The window holds the reciprocal 0 for every cell
// outside the block, whose lanes step on nothing, so that the kernel reads
// the table only within the block, where its wavefront has filled it.
#ifndef PI_SPIGOT_SWEEP_GENERIC_H
#define PI_SPIGOT_SWEEP_GENERIC_H

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "spigot.h"
#include "sweep.h"

namespace {

// The lanes between rounds: lane l of vector g is the batch's pass l V + g.
template <class D, int V>
struct SweepLanes {
    D cell[V];      // the cells that the lanes left in the round before
    D weighted[V];  // each lane's carry times the weight of its next cell
    D top[V];       // each lane steps on cells below its top alone
};

// Window entry m: the index, the radix and the reciprocal of the radix of
// cell m + l V in lane l (the reciprocal 0 outside the block).
template <class D>
struct Radixes {
    D reciprocal;
    D index;
    D radix;
};

// The entries of a round and of the V before it, entry m at m modulo a
// power of 2 above V.
template <class D, int V>
struct Window {
    static constexpr unsigned size = V < 2 ? 2 : V < 4 ? 4 : V < 8 ? 8 : V < 16 ? 16 : 32;
    static_assert(V < 32, "the ring holds a round's entries and the one V above them");
    Radixes<D> entry[size];
};

// Entry m of the window, for any m, below 0 too.
template <class D, int V>
PI_VECTOR_INLINE Radixes<D>& window_entry(Window<D, V>& window, int m)
{
    return window.entry[static_cast<unsigned>(m) % Window<D, V>::size];
}

// Adds entry i, for round i: its reciprocals those of entry i + V one lane
// up, with `reciprocal`, cell i's, in lane 0; its indexes and radixes one
// and two below entry i + 1's.
template <class D, int V>
PI_VECTOR_INLINE void enter_round(Window<D, V>& window, int i, double reciprocal)
{
    const Radixes<D>& above = window_entry(window, i + 1);
    Radixes<D>& entry = window_entry(window, i);
    entry.reciprocal = shift_up(window_entry(window, i + V).reciprocal, D::splat(reciprocal));
    entry.index = sub(above.index, D::splat(1.0));
    entry.radix = sub(above.radix, D::splat(2.0));
}

// The step of each lane on the cell of index j, of radix 2j + 1, of which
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

// Rounds i = from - 1 down to `to` in which every lane steps, within the
// block, of which the table gives each round's cell and reciprocal.
template <class D, int V>
PI_VECTOR_INLINE void full_rounds(uint16_t* cells, const double* reciprocals, int from, int to,
                                  Window<D, V>& window, SweepLanes<D, V>& s)
{
    constexpr int lanes = D::width * V;
    D cell[V];
    D weighted[V];
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g) {
        cell[g] = s.cell[g];
        weighted[g] = s.weighted[g];
    }
    for (int i = from - 1; i >= to; --i) {
        enter_round(window, i, reciprocals[i]);
        const D in = shift_up(cell[V - 1], D::splat(cells[i]));
        // From the last vector down, so that each takes what the one before
        // left in the round before.
        PI_VECTOR_UNROLL
        for (int g = V - 1; g >= 0; --g) {
            const Radixes<D>& at = window_entry(window, i + g);
            step(g == 0 ? in : cell[g - 1], at.reciprocal, at.index, at.radix, weighted[g], cell[g]);
        }
        cells[i + lanes - 1] = last_cell(cell[V - 1]);
    }
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g) {
        s.cell[g] = cell[g];
        s.weighted[g] = weighted[g];
    }
}

// Edge rounds i = from - 1 down to `to`: lane l of vector g steps where low
// <= i + g + l V < top, and passes its cell on elsewhere. At the top, lane 0
// takes cell i; in the drain, below the block, it takes nothing, and the
// indexes below cell 0 are negative, below low, out of every stretch. The
// last lane's cell goes to the table once lane 0 has taken it from there
// (i + lanes - 1 < first_top): in a block shorter than the slant, the drain
// begins before the lanes have all entered.
template <class D, int V, bool Drain>
PI_VECTOR_FUNCTION void edge_rounds(uint16_t* cells, const double* reciprocals, int from, int to, unsigned low,
                                    int first_top, Window<D, V>& window, SweepLanes<D, V>& s)
{
    constexpr int lanes = D::width * V;
    const D first = D::splat(low);
    for (int i = from - 1; i >= to; --i) {
        enter_round(window, i, Drain ? 0.0 : reciprocals[i]);
        const D in = shift_up(s.cell[V - 1], D::splat(Drain ? 0.0 : cells[i]));
        PI_VECTOR_UNROLL
        for (int g = V - 1; g >= 0; --g) {
            const Radixes<D>& at = window_entry(window, i + g);
            const D cell_in = g == 0 ? in : s.cell[g - 1];
            const typename D::Mask active = both(at_least(at.index, first), below(at.index, s.top[g]));
            D weighted = s.weighted[g];
            D cell;
            step(cell_in, at.reciprocal, at.index, at.radix, weighted, cell);
            s.weighted[g] = select(active, weighted, s.weighted[g]);
            s.cell[g] = select(active, cell, cell_in);
        }
        if (i + lanes - 1 < first_top)
            cells[i + lanes - 1] = last_cell(s.cell[V - 1]);
    }
}

// sweep_block's contract (sweep.h) for up to D::width V passes, on the level
// of D.
template <class D, int V>
PI_VECTOR_FUNCTION void sweep_block_of(uint16_t* cells, const double* reciprocals, int first, int count,
                                       unsigned low, unsigned high, uint32_t* accumulators)
{
    constexpr int width = D::width;
    constexpr int lanes = width * V;
    static_assert(lanes <= sweep_kernel_passes_at_most, "a batch's state holds the lanes");
    assert(first >= 0 && count >= 1 && count <= lanes && first + count <= spigot_passes);
    assert(low >= 1 && low <= high && high <= spigot_cells);
    // Each pass's stretch, [low, top); a pass past the batch's, or one that
    // ends below the block, has none and its lane passes every cell on.
    // Pass k = l V + g is at [g * width + l] in the vectors' arrays.
    double tops[lanes];
    double weighted[lanes];
    int full_top = static_cast<int>(high);  // below it, every lane steps: min of top[k] - k
    int first_top = static_cast<int>(low);
    for (int k = 0; k < lanes; ++k) {
        unsigned top = low;
        if (k < count)
            top = std::max(std::min<unsigned>(pass_length(first + k), high), low);
        const int at = k % V * width + k / V;
        tops[at] = top;
        weighted[at] = k < count ? accumulators[k] : 0;
        full_top = std::min(full_top, static_cast<int>(top) - k);
        if (k == 0)
            first_top = static_cast<int>(top);
    }
    if (first_top <= static_cast<int>(low))
        return;  // no pass reaches the block
    SweepLanes<D, V> s;
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g) {
        s.cell[g] = D::splat(0.0);
        s.weighted[g] = D::load(weighted + width * g);
        s.top[g] = D::load(tops + width * g);
    }
    // The window's entries above the first round, for cells from first_top
    // up, on which no lane steps.
    Window<D, V> window;
    for (int m = first_top; m < first_top + V; ++m) {
        double index[width];
        for (int l = 0; l < width; ++l)
            index[l] = m + l * V;
        Radixes<D>& entry = window_entry(window, m);
        entry.reciprocal = D::splat(0.0);
        entry.index = D::load(index);
        entry.radix = mul_add(entry.index, D::splat(2.0), D::splat(1.0));
    }
    const int full_from = std::max(std::min(full_top, first_top), static_cast<int>(low));
    edge_rounds<D, V, false>(cells, reciprocals, first_top, full_from, low, first_top, window, s);
    full_rounds(cells, reciprocals, full_from, static_cast<int>(low), window, s);
    edge_rounds<D, V, true>(cells, reciprocals, static_cast<int>(low), static_cast<int>(low) - lanes + 1, low,
                            first_top, window, s);
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g)
        store(weighted + width * g, s.weighted[g]);
    for (int k = 0; k < count; ++k)
        accumulators[k] = static_cast<uint32_t>(weighted[k % V * width + k / V]);
}

}  // namespace

#endif
