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
// Each lane takes two passes at once, as one group (sweep.h): passes 2k and
// 2k + 1 of the batch are group k, a lane's, so that one step brings a cell
// through both. The second pass starts 14 cells below the first: on those
// cells the lane steps for the first alone, and on the last of them it
// weighs its carry for both.
//
// Like the scalar sweep's slant, in round i the batch's group k steps on cell
// i + k, which group k - 1 left in the round before. Group k = l V + g is
// lane l of vector g: so vector g takes in its cells as vector g - 1 left
// them, lane for lane, and only vector 0 takes them across lanes, from the
// last vector's lanes one up, with a new cell from the table in lane 0; the
// last vector's last lane gives its cell back to the table. One move across
// lanes a round, where a group a lane would take one for every vector. Each
// lane carries its own group's carry down, as the weighted carry.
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
// reciprocal r (1/d from just above), from the cell c and the weighted carry w,
//   n = c S + w;  q = floor(n r);  w' = q j T;  c' = n - q d,
// with S = 10^8 for both passes, 10000 for the first alone, and T = 10000 on
// the first pass's last cell alone, else 1; the first and the last fused
// multiply-adds, rounded once. It is exact, since n is an integer below 2^44:
// c < 62047, 2000 before the first pass and at most 2j after. For the first
// pass alone, n is the scalar pass's own dividend, below 2^31, and q j T
// below 10000 2^30. For both, w is below 10000 2^30 from the first's last
// cell, or q j < n/2 from the cell above, since q <= n/d: so
// n < 62047 10^8 + 10000 2^30 < 1.8 10^13 < 2^44, and it stays below that
// from cell to cell, as 62047 10^8 plus half of 1.8 10^13 is below it. The
// floor of n r, rounded once, is floor(n/d), as prepare_double_reciprocals
// proves (sweep.cpp): so q is the quotient, and q j T and c' = n - q d are exact
// integers, c' in [0, d), which the multiply-add rounds once from the exact
// difference. The window's indexes and radixes are integers below 2^17 in
// magnitude, one less and two less than the entry's before, exactly. So the
// layer's mul_add, neg_mul_add and mul need only round as IEEE's operations
// do, and its other operations be exact, as add, sub, floor, compares and
// moves of integers below 2^53 are; none is fused with another nor
// reordered (the instance files are built with -ffp-contract=off).
//
// A block is self-contained, as the scalar sweep's: the rounds at its top,
// while lanes enter it or step for a first pass alone, and the drain at its
// bottom, while the last lanes go on below the first, are edge rounds, in
// which a lane outside its stretch keeps its carry and passes the cell it
// takes on, unchanged within the block; those cells reach the last lane and
// the table like the others. Between the edges all lanes step for both
// passes with no masks, and at the top, between the rounds where a lane
// enters its stretch or ends its first pass alone, with masks that stay as
// they are. The window holds the reciprocal 0 for every cell outside the
// block, whose lanes step on nothing, so that the kernel reads the table
// only within the block, where its wavefront has filled it.
#ifndef PI_SPIGOT_SWEEP_GENERIC_H
#define PI_SPIGOT_SWEEP_GENERIC_H

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "spigot.h"
#include "sweep.h"

namespace {

// The lanes between rounds: lane l of vector g is the batch's group l V + g.
template <class D, int V>
struct SweepLanes {
    D cell[V];      // the cells that the lanes left in the round before
    D weighted[V];  // each lane's carry times the weight of its next cell
    D top[V];       // each lane steps on cells below its top alone
    D second[V];    // the length of its second pass: from there up, it steps for the first alone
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

// The division of each lane's dividend n at the cell of index j, of radix
// 2j + 1, by the reciprocal of the radix: the carry to the cell below
// weighed by `weight`, and the cell's new value.
template <class D>
PI_VECTOR_INLINE void divide(D n, D reciprocal, D weight, D radix, D& weighted, D& cell)
{
    const D q = round_down(mul(n, reciprocal));
    weighted = mul(q, weight);
    cell = neg_mul_add(q, radix, n);
}

// The step of each lane on the cell of index j, of which `cell_in` brings in
// the value and `cell` leaves the new one: for both passes, or for the first
// alone with `scale` 10000 and `weight` 10000 j on its last cell. See the top
// of the file.
template <class D>
PI_VECTOR_INLINE void step(D cell_in, D scale, D reciprocal, D weight, D radix, D& weighted, D& cell)
{
    divide(mul_add(cell_in, scale, weighted), reciprocal, weight, radix, weighted, cell);
}

// Both passes' scale.
template <class D>
PI_VECTOR_INLINE D both_passes()
{
    return D::splat(1e8);
}

// The cell that the last lane left, for the table.
template <class D>
PI_VECTOR_INLINE uint16_t last_cell(D cell)
{
    double last;
    store_last_lane(&last, cell);
    return static_cast<uint16_t>(last);
}

// The rounds at which some lane's step changes at the top of a block: group
// k's lane works on cell i + k in round i, so it enters its stretch at
// round top - k - 1, and its first pass alone ends at round second - k, with
// its carry weighed by 10000 j (a weighing round), its second pass starting
// in the round after, which takes its lanes' parameters anew as every round
// after a change does. Both fall from group to group, as the tops and the
// lengths do. Between two changes, each lane steps alike from round to
// round.
template <int Lanes>
struct Changes {
    int entering[Lanes];  // group k's first round in its stretch
    int weighing[Lanes];  // group k's weighing round (below every round for none)
};

// The parameters of the lanes between two changes: which lanes step, and at
// what scale (1 for those that pass their cell on).
template <class D, int V>
struct Stretch {
    typename D::Mask active[V];
    D scale[V];
};

// The rounds that the full rounds' code takes: those in which every lane
// steps for both passes, and the edge rounds at the top of the block,
// between two changes.
enum class Rounds { full, top };

// The scale of vector g's lanes in such rounds.
template <class D, int V, Rounds R>
PI_VECTOR_INLINE D scale_of(const Stretch<D, V>& stretch, int g)
{
    return R == Rounds::full ? both_passes<D>() : stretch.scale[g];
}

// The reciprocals of vector g's lanes in such rounds, 0 where a lane passes
// its cell on.
template <class D, int V, Rounds R>
PI_VECTOR_INLINE D reciprocal_of(const Stretch<D, V>& stretch, int g, D reciprocal)
{
    return R == Rounds::full ? reciprocal : select(stretch.active[g], reciprocal, D::splat(0.0));
}

// Round i: each vector divides its dividend, from the last vector down, so
// that each dividend is formed for the next round once the vector above has
// taken it: vector g's, from the cell that vector g - 1 leaves and its own
// weighted carry; the first's, at the next round's start, from the last
// vector's cells one lane up and the table's cell. On the `Last` round the
// cells and the carries go to `s` instead.
//
// In the edge rounds, the stretch gives each lane's scale, and a lane that
// passes its cell on, above its stretch, divides its dividend at scale 1 by
// the reciprocal 0: its quotient is 0, and its own carry waits in `s`. In a
// lane whose pass begins in the block that carry is 0, so that its cell
// comes out as it went in, exactly; a lane whose pass comes down from the
// block above adds its carry to a cell above the block, which goes only to
// lanes above their stretches too, and never to the table. The last lane's
// cell goes to the table once lane 0 has taken it from there (i + lanes - 1
// < first_top): in a block shorter than the slant, the drain begins before
// the lanes have all entered.
template <class D, int V, Rounds R, bool Last>
PI_VECTOR_INLINE void round_of(uint16_t* cells, const double* reciprocals, int i, int first_top,
                               const Stretch<D, V>& stretch, Window<D, V>& window, D (&n)[V], D& weighted_first,
                               D& cell_last, SweepLanes<D, V>& s)
{
    constexpr int lanes = D::width * V;
    enter_round(window, i, reciprocals[i]);
    const D in = shift_up(cell_last, D::splat(cells[i]));
    n[0] = mul_add(in, scale_of<D, V, R>(stretch, 0), weighted_first);
    D weighted_above = weighted_first;
    PI_VECTOR_UNROLL
    for (int g = V - 1; g >= 0; --g) {
        const Radixes<D>& at = window_entry(window, i + g);
        D weighted;
        D cell;
        divide(n[g], reciprocal_of<D, V, R>(stretch, g, at.reciprocal), at.index, at.radix, weighted, cell);
        if (Last) {
            s.weighted[g] = R == Rounds::full ? weighted : select(stretch.active[g], weighted, s.weighted[g]);
            s.cell[g] = cell;
        }
        if (g == V - 1)
            cell_last = cell;
        else if (!Last)
            n[g + 1] = mul_add(cell, scale_of<D, V, R>(stretch, g + 1), weighted_above);
        weighted_above = weighted;
    }
    weighted_first = weighted_above;
    if (R == Rounds::full || i + lanes - 1 < first_top)
        cells[i + lanes - 1] = last_cell(cell_last);
}

// Rounds i = from - 1 down to `to`, in which each lane steps alike, within
// the block, of which the table gives each round's cell and reciprocal.
// Between them, the vectors but the first hold their dividends, not their
// cells and carries: V values from round to round where 2 V would not fit
// the registers (on AVX2, whole runs took 0.96 of the time).
template <class D, int V, Rounds R>
PI_VECTOR_INLINE void rounds(uint16_t* cells, const double* reciprocals, int from, int to, int first_top,
                             const Stretch<D, V>& stretch, Window<D, V>& window, SweepLanes<D, V>& s)
{
    if (from <= to)
        return;
    D n[V];
    PI_VECTOR_UNROLL
    for (int g = 1; g < V; ++g)
        n[g] = mul_add(s.cell[g - 1], scale_of<D, V, R>(stretch, g), s.weighted[g]);
    D weighted_first = s.weighted[0];
    D cell_last = s.cell[V - 1];
    for (int i = from - 1; i > to; --i)
        round_of<D, V, R, false>(cells, reciprocals, i, first_top, stretch, window, n, weighted_first, cell_last, s);
    round_of<D, V, R, true>(cells, reciprocals, to, first_top, stretch, window, n, weighted_first, cell_last, s);
}

// The lanes' parameters at round i, where no lane weighs its carry.
template <class D, int V>
PI_VECTOR_INLINE void stretch_at(int i, D first, const SweepLanes<D, V>& s, Stretch<D, V>& stretch)
{
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g) {
        double indexes[D::width];
        for (int l = 0; l < D::width; ++l)
            indexes[l] = i + g + l * V;
        const D index = D::load(indexes);
        stretch.active[g] = both(at_least(index, first), below(index, s.top[g]));
        stretch.scale[g] = select(stretch.active[g],
                                  select(at_least(index, s.second[g]), D::splat(10000.0), both_passes<D>()),
                                  D::splat(1.0));
    }
}

// Edge round i, in which each lane takes its parameters from its index: lane
// l of vector g steps where low <= i + g + l V < top, for its first pass
// alone from its second's length up, and passes its cell on elsewhere. At
// the top, lane 0 takes cell i; in the drain, below the block, it takes
// nothing, and the indexes below cell 0 are negative, below low, out of
// every stretch. The last lane's cell goes to the table once lane 0 has
// taken it from there.
template <class D, int V, bool Drain>
PI_VECTOR_INLINE void round_by_index(uint16_t* cells, const double* reciprocals, int i, unsigned low,
                                     int first_top, Window<D, V>& window, SweepLanes<D, V>& s)
{
    constexpr int lanes = D::width * V;
    const D first = D::splat(low);
    enter_round(window, i, Drain ? 0.0 : reciprocals[i]);
    const D in = shift_up(s.cell[V - 1], D::splat(Drain ? 0.0 : cells[i]));
    PI_VECTOR_UNROLL
    for (int g = V - 1; g >= 0; --g) {
        const Radixes<D>& at = window_entry(window, i + g);
        const D cell_in = g == 0 ? in : s.cell[g - 1];
        const typename D::Mask active = both(at_least(at.index, first), below(at.index, s.top[g]));
        const D scale = select(at_least(at.index, s.second[g]), D::splat(10000.0), both_passes<D>());
        const D weight = select(not_equal(at.index, s.second[g]), at.index, mul(at.index, D::splat(10000.0)));
        D weighted = s.weighted[g];
        D cell;
        step(cell_in, scale, at.reciprocal, weight, at.radix, weighted, cell);
        s.weighted[g] = select(active, weighted, s.weighted[g]);
        s.cell[g] = select(active, cell, cell_in);
    }
    if (i + lanes - 1 < first_top)
        cells[i + lanes - 1] = last_cell(s.cell[V - 1]);
}

// The edge rounds at the top of the block, i = from - 1 down to `to`: between
// two changes, the rounds take each lane's parameters from a Stretch, once
// (on one processor, whole runs took 0.93 of the time of rounds with compares
// at each step); a weighing round takes them by index.
template <class D, int V>
PI_VECTOR_FUNCTION void top_rounds(uint16_t* cells, const double* reciprocals, int from, int to, unsigned low,
                                   int first_top, const Changes<D::width * V>& changes, Window<D, V>& window,
                                   SweepLanes<D, V>& s)
{
    constexpr int lanes = D::width * V;
    const D first = D::splat(low);
    int entering = 0;  // the first group to enter below round i
    int weighing = 0;  // the first group to weigh at or below it
    for (int i = from - 1; i >= to;) {
        while (entering < lanes && changes.entering[entering] >= i)
            ++entering;
        while (weighing < lanes && changes.weighing[weighing] > i)
            ++weighing;
        if (weighing < lanes && changes.weighing[weighing] == i) {
            round_by_index<D, V, false>(cells, reciprocals, i, low, first_top, window, s);
            --i;
            continue;
        }
        // Rounds i down to the next change, or to `to`.
        int end = to - 1;
        if (entering < lanes)
            end = std::max(end, changes.entering[entering]);
        if (weighing < lanes)
            end = std::max(end, changes.weighing[weighing]);
        Stretch<D, V> stretch;
        stretch_at(i, first, s, stretch);
        rounds<D, V, Rounds::top>(cells, reciprocals, i + 1, end + 1, first_top, stretch, window, s);
        i = end;
    }
}

// The drain, below the block, rounds i = from - 1 down to `to`: a lane leaves
// at each round, each round by index.
template <class D, int V>
PI_VECTOR_FUNCTION void drain_rounds(uint16_t* cells, const double* reciprocals, int from, int to, unsigned low,
                                     int first_top, Window<D, V>& window, SweepLanes<D, V>& s)
{
    for (int i = from - 1; i >= to; --i)
        round_by_index<D, V, true>(cells, reciprocals, i, low, first_top, window, s);
}

// Where group k = l V + g, lane l of vector g, is in an array of the
// vectors' lanes one after the other.
template <class D, int V>
constexpr int group_slot(int k)
{
    return k % V * D::width + k / V;
}

// sweep_block's contract (sweep.h) for up to 2 D::width V passes, in groups
// of two, on the level of D.
template <class D, int V>
PI_VECTOR_FUNCTION void sweep_block_of(uint16_t* cells, const double* reciprocals, int first, int count,
                                       unsigned low, unsigned high, uint64_t* accumulators)
{
    constexpr int width = D::width;
    constexpr int lanes = width * V;
    static_assert(sweep_vector_passes_a_lane * lanes <= sweep_kernel_passes_at_most &&
                      lanes <= sweep_kernel_carries_at_most,
                  "a batch's state holds the lanes");
    assert(first >= 0 && count >= 1 && count <= sweep_vector_passes_a_lane * lanes && first + count <= spigot_passes);
    assert(low >= 1 && low <= high && high <= spigot_cells);
    // Each group's stretch, [low, top), and its second pass's length (0 for
    // none); a group past the batch's, or one that ends below the block, has
    // no stretch and its lane passes every cell on; each at its group_slot.
    const int groups = (count + sweep_vector_passes_a_lane - 1) / sweep_vector_passes_a_lane;
    double tops[lanes];
    double seconds[lanes];
    double weighted[lanes];
    int full_top = static_cast<int>(high);  // below it, every lane steps for both: min of min(top, second) - k
    int first_top = static_cast<int>(low);
    for (int k = 0; k < lanes; ++k) {
        unsigned top = low;
        int second = 0;
        if (k < groups) {
            const int pass = first + sweep_vector_passes_a_lane * k;
            top = std::max(std::min<unsigned>(pass_length(pass), high), low);
            if (sweep_vector_passes_a_lane * k + 1 < count)
                second = static_cast<int>(pass_length(pass + 1));
        }
        const int at = group_slot<D, V>(k);
        tops[at] = top;
        seconds[at] = second;
        weighted[at] = k < groups ? static_cast<double>(accumulators[k]) : 0;
        full_top = std::min(full_top, std::min(static_cast<int>(top), second) - k);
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
        s.second[g] = D::load(seconds + width * g);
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
    Changes<lanes> changes;
    for (int k = 0; k < lanes; ++k) {
        const int at = group_slot<D, V>(k);
        changes.entering[k] = static_cast<int>(tops[at]) - k - 1;
        changes.weighing[k] = seconds[at] > 0 ? static_cast<int>(seconds[at]) - k : -lanes - 1;
    }
    const int full_from = std::max(std::min(full_top, first_top), static_cast<int>(low));
    top_rounds(cells, reciprocals, first_top, full_from, low, first_top, changes, window, s);
    const Stretch<D, V> all{};  // unused by the full rounds
    rounds<D, V, Rounds::full>(cells, reciprocals, full_from, static_cast<int>(low), first_top, all, window, s);
    drain_rounds(cells, reciprocals, static_cast<int>(low), static_cast<int>(low) - lanes + 1, low, first_top, window,
                 s);
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g)
        store(weighted + width * g, s.weighted[g]);
    for (int k = 0; k < groups; ++k)
        accumulators[k] = static_cast<uint64_t>(weighted[group_slot<D, V>(k)]);
}

}  // namespace

#endif
