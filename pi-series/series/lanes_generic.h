// The kernel of the lanes (lanes_block.h), written once over a vector layer:
// a batch's passes as the lanes of vectors of doubles D, on a slant over a
// block of rows. A level's file includes its layer, then this, then
// vector_layer_end.h, and makes lanes_block_of<D, ...> its entry; the layer
// gives the type D, of D::width lanes, and its operations, and
// PI_VECTOR_FUNCTION, PI_VECTOR_INLINE and PI_VECTOR_UNROLL, from its header
// to vector_layer_end.h: how the kernel's functions are compiled for the
// level, and its loops over lanes, vectors and chains unrolled whole, so that
// a strip's state stays in registers.
//
// Why it is exact. Every value is an integer, held exactly as a double while
// it lies below 2^53. A division step by d, from the remainder r in [0, d)
// that the row above left and the row's value v, is
//     n = r 2^32 + v;  q = floor(n i + e);  r' = n - q d
// with i = 1/d rounded to the nearest and e = 2^-18; the first and the last
// are fused multiply-adds, rounded once.
//   - The terms' rows v lie in [0, 2^32), since every quotient row of a
//     division does; so n < d 2^32 and q < 2^32. The combined term's row,
//     a + b - c - d of four quotient rows, lies in (-2^33, 2^33); so n lies
//     in (-2^33, d 2^32 + 2^33) and |q| < 2^33 for d >= 3. Each d is below
//     2^21 (784, 443^2, 1393, 11018, the odd divisors up to 65535 and a few
//     above), so |n| < 2^53 and n, formed once, is exact.
//   - i = (1 + u)/d with |u| <= 2^-53, so n i lies within |n/d| 2^-53 of
//     n/d: 2^-21 for the terms, 2^-20 for the combined term. Adding e and
//     rounding once moves it by at most half an ulp of the result: 2^-22
//     below 2^32, 2^-20 below 2^33. So n i + e, rounded, lies above n/d by
//     between 2^-18 - 2^-20 and 2^-18 + 2^-20 for a term, and between 2^-19
//     and 3 2^-19 for the combined term: above n/d, and below floor(n/d) + 1
//     as long as 1/d, the least distance from a fraction n/d to the integer
//     above, exceeds 1.25 2^-18 (d < 209715, which 443^2 = 196249 meets) or
//     3 2^-19 (d < 174762) for the combined term. Its floor is floor(n/d).
//   - Then r' = n - q d lies in [0, d), exactly representable, and the fused
//     multiply-add rounds the exact difference once: it is r'.
// 1393^2 and 11018^2 are above 2^20 and their n above 2^53: term3 and term4
// are divided by x twice, whose quotient is the same as once by x^2 and
// whose remainders r1 and r2 make the one by x^2, r1 + x r2.
//
// Total's rows take each pass's quotient row, added or taken away: they stay
// below 2^32 + 32768 2^33 < 2^49 in size, exact to the end of the run.
//
// So the proof asks of a layer only that its mul_add and neg_mul_add round
// once, as IEEE's fusedMultiplyAdd does, and that its other operations be
// exact, as add, sub, floor, max and the moves of integers below 2^53 are;
// each layer's operations are the steps as written, none fused with another
// nor reordered (its files are built with -ffp-contract=off).
//
// The rows pass from pass to pass: in step t pass L works on row
// high - 1 - t + L, which pass L - 1 worked on in step t - 1. Within a strip
// of V vectors, lane l of vector g is pass g + V l, so that what a pass takes
// is what vector g - 1 left in the same lane, and only vector 0 takes it
// across lanes, from the last vector and one lane down. A block is
// self-contained: its first steps, while lanes enter it, and its last, while
// the first lanes have left it, are edge steps, in which a lane outside the
// block keeps its remainders and finds no length; the rows it passes on reach
// only lanes outside the block, and are never stored. Between the edges every
// lane works, and no mask is needed.
#ifndef PI_SERIES_SERIES_LANES_GENERIC_H
#define PI_SERIES_SERIES_LANES_GENERIC_H

#include <algorithm>
#include <cassert>

#include "series/lanes_block.h"
#include "series/replay.h"
#include "tuning.h"

namespace {

// The rows that pass from lane to lane: the four terms' and total's.
constexpr int flows = series_terms + 1;
constexpr int total_flow = series_terms;

// Whether flow f takes part while the first `live` terms do: total's always.
constexpr bool flows_with(int f, int live)
{
    return f == total_flow || f < live;
}

// The divisors of the terms, as the proof at the top of the file needs them:
// each n below 2^53, and 1/d above the term's 1.25 2^-18.
// Term2 divides by its x^2 once, term3 and term4 by their x twice.
constexpr double term_divisors[series_terms] = {double{term1_divisor}, double{deep_divisors[0]} * deep_divisors[0],
                                                double{deep_divisors[1]}, double{deep_divisors[2]}};
constexpr bool exact_for_terms(double d)
{
    return d < 2097152.0 && d < 209715.0;
}
static_assert(exact_for_terms(term_divisors[0]) && exact_for_terms(term_divisors[1]) &&
                  exact_for_terms(term_divisors[2]) && exact_for_terms(term_divisors[3]),
              "each term's division exact");
static_assert(lane_odd_divisors_below <= 174762, "the combined term's division exact");

// A batch runs as strips of vectors one after the other, each a slant of its
// own over the whole block: the rows that a strip's last lane leaves are what
// the next strip's first lane takes, through memory. Within a strip the rows
// pass from lane to lane in the registers.
template <class D, int V>
struct Strip {
    D remainder[lane_chains][V];
    D flow[flows][V];  // what each lane left in the step before
    D length[lane_lengths][V];
    D odd_divisor[V];
    D odd_inverse[V];
    D sign[V];
    // The steps [track_from[k], track_to[k]) in which the rows of the strip's
    // lanes meet those where length k may lie: empty where it is not looked for.
    int track_from[lane_lengths];
    int track_to[lane_lengths];
};

// One division step of the lanes: returns the quotient row of n = r 2^32 + v
// by the divisor and leaves the remainder in r.
template <class D>
PI_VECTOR_INLINE D divide(D& r, D v, D divisor, D inverse)
{
    const D n = mul_add(r, D::splat(4294967296.0), v);
    const D q = round_down(mul_add(n, inverse, D::splat(0x1p-18)));
    r = neg_mul_add(q, divisor, n);
    return q;
}

// The length in words that a quotient row q at `row` gives a lane, where it
// is the first non-zero one and `found` is set: 2 row + 1, one more when its
// high word is not 0.
template <class D>
PI_VECTOR_INLINE D found_length(D q, D row, typename D::Mask found)
{
    const D high = select(at_least(q, D::splat(65536.0)), D::splat(1.0), D::splat(0.0));
    const D words = add(mul_add(row, D::splat(2.0), D::splat(1.0)), high);
    return select(both(found, not_equal(q, D::splat(0.0))), words, D::splat(0.0));
}

// The passes of the strip in vector g's lanes: g + V l.
template <class D, int V>
PI_VECTOR_INLINE D passes_of(int g)
{
    double lanes[D::width];
    PI_VECTOR_UNROLL
    for (int l = 0; l < D::width; ++l)
        lanes[l] = g + V * l;
    return D::load(lanes);
}

// Steps [from, to) of a strip over the block [low, high), with the first
// `Live` terms alone: the others are 0 in every row of the block, and stay so.
template <class D, int Live, int V, bool Edge, bool Track>
PI_VECTOR_INLINE void run_steps(Strip<D, V>& l, const LaneRows& rows, unsigned low, unsigned high, int from, int to)
{
    using Mask = typename D::Mask;
    constexpr int strip_lanes = D::width * V;
    const double n = static_cast<double>(high - low);
    D divisor[series_terms], inverse[series_terms];
    PI_VECTOR_UNROLL
    for (int k = 0; k < series_terms; ++k) {
        divisor[k] = D::splat(term_divisors[k]);
        inverse[k] = D::splat(1.0 / term_divisors[k]);
    }
    for (int t = from; t < to; ++t) {
        // Lane 0's row, and the last lane's.
        const long first_row = static_cast<long>(high) - 1 - t;
        const long last_row = first_row + strip_lanes - 1;
        const bool reads = t < static_cast<int>(high - low);
        // Vector 0 takes what the last vector left, one lane down, and lane 0
        // the row read; the others take what the vector before left, below.
        D first_taken[flows];
        PI_VECTOR_UNROLL
        for (int f = 0; f < flows; ++f) {
            if (!flows_with(f, Live))
                continue;
            const double* from_rows = f < series_terms ? rows.term[f] : rows.total;
            first_taken[f] = shift_up(l.flow[f][V - 1], D::splat(reads ? from_rows[first_row] : 0.0));
        }
        const D step = D::splat(static_cast<double>(t));
        // From the last vector down, so that each takes what the one before
        // left in the step before.
        PI_VECTOR_UNROLL
        for (int g = V - 1; g >= 0; --g) {
            D taken[flows];
            PI_VECTOR_UNROLL
            for (int f = 0; f < flows; ++f)
                if (flows_with(f, Live))
                    taken[f] = g == 0 ? first_taken[f] : l.flow[f][g - 1];
            // Edge steps: pass L works while t - L lies in [0, n).
            Mask works = Mask::all(true);
            if (Edge) {
                const D into = sub(step, passes_of<D, V>(g));
                works = both(at_least(into, D::splat(0.0)), below(into, D::splat(n)));
            }
            D r[lane_chains];
            PI_VECTOR_UNROLL
            for (int c = 0; c < lane_chains; ++c)
                if (chain_divides(c, Live))
                    r[c] = l.remainder[c][g];
            D q[lane_lengths];
            q[0] = divide(r[chain_term1], taken[0], divisor[0], inverse[0]);
            D combined = q[0];
            if (Live > 1) {
                q[1] = divide(r[chain_term2], taken[1], divisor[1], inverse[1]);
                combined = add(combined, q[1]);
            }
            if (Live > 2) {
                const D once = divide(r[chain_term3_first], taken[2], divisor[2], inverse[2]);
                q[2] = divide(r[chain_term3], once, divisor[2], inverse[2]);
            }
            if (Live > 3) {
                const D once = divide(r[chain_term4_first], taken[3], divisor[3], inverse[3]);
                q[3] = divide(r[chain_term4], once, divisor[3], inverse[3]);
                combined = sub(combined, add(q[2], q[3]));
            } else if (Live > 2) {
                combined = sub(combined, q[2]);
            }
            q[combined_length] = divide(r[chain_combined], combined, l.odd_divisor[g], l.odd_inverse[g]);
            PI_VECTOR_UNROLL
            for (int f = 0; f < Live; ++f)
                l.flow[f][g] = q[f];
            l.flow[total_flow][g] = mul_add(l.sign[g], q[combined_length], taken[total_flow]);
            PI_VECTOR_UNROLL
            for (int c = 0; c < lane_chains; ++c)
                if (chain_divides(c, Live))
                    l.remainder[c][g] = Edge ? select(works, r[c], l.remainder[c][g]) : r[c];
            if (Track) {
                const D row = add(D::splat(static_cast<double>(first_row)), passes_of<D, V>(g));
                PI_VECTOR_UNROLL
                for (int k = 0; k < lane_lengths; ++k) {
                    if ((k >= Live && k != combined_length) || t < l.track_from[k] || t >= l.track_to[k])
                        continue;
                    const Mask found = Edge ? works : Mask::all(true);
                    l.length[k][g] = larger(l.length[k][g], found_length(q[k], row, found));
                }
            }
        }
        // The last lane's rows, done with the strip, back to memory.
        if (!Edge || (last_row >= static_cast<long>(low) && last_row < static_cast<long>(high))) {
            PI_VECTOR_UNROLL
            for (int f = 0; f < flows; ++f) {
                if (!flows_with(f, Live))
                    continue;
                store_last_lane(f < series_terms ? &rows.term[f][last_row] : &rows.total[last_row],
                                l.flow[f][V - 1]);
            }
        }
    }
}

// Vector g's passes g + V l from a strip's values in pass order, and back.
template <class D, int V>
PI_VECTOR_INLINE D gather_passes(const double* from, int g)
{
    double lanes[D::width];
    PI_VECTOR_UNROLL
    for (int l = 0; l < D::width; ++l)
        lanes[l] = from[g + V * l];
    return D::load(lanes);
}

template <class D, int V>
PI_VECTOR_INLINE void scatter_passes(double* to, int g, D v)
{
    double lanes[D::width];
    store(lanes, v);
    PI_VECTOR_UNROLL
    for (int l = 0; l < D::width; ++l)
        to[g + V * l] = lanes[l];
}

// Lanes [first, first + D::width V) of the batch over the block [low, high),
// looking for each length in the steps in which its rows meet the strip's.
template <class D, int Live, int V>
PI_VECTOR_FUNCTION void run_strip(LaneState& state, int first, const LaneRows& rows, unsigned low, unsigned high,
                                  const LaneTracking& tracking)
{
    constexpr int strip_lanes = D::width * V;
    Strip<D, V> l;
    // The state holds the lanes in pass order; vector g takes passes g + V l.
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g) {
        PI_VECTOR_UNROLL
        for (int c = 0; c < lane_chains; ++c)
            if (chain_divides(c, Live))
                l.remainder[c][g] = gather_passes<D, V>(state.remainder[c] + first, g);
        PI_VECTOR_UNROLL
        for (int k = 0; k < lane_lengths; ++k)
            l.length[k][g] = gather_passes<D, V>(state.length[k] + first, g);
        l.odd_divisor[g] = gather_passes<D, V>(state.odd_divisor + first, g);
        l.odd_inverse[g] = gather_passes<D, V>(state.odd_inverse + first, g);
        l.sign[g] = gather_passes<D, V>(state.sign + first, g);
        PI_VECTOR_UNROLL
        for (int f = 0; f < flows; ++f)
            l.flow[f][g] = D::splat(0.0);
    }
    const int n = static_cast<int>(high - low);
    const int steps = n + strip_lanes - 1;
    // In step t the strip's lanes work on rows high - 1 - t to
    // high - 2 - t + strip_lanes, which meet [low[k], high[k]) from step
    // high - high[k] to step high + strip_lanes - 2 - low[k]. The steps
    // [track_begin, track_end) hold every such step of every length.
    int track_begin = steps, track_end = 0;
    for (int k = 0; k < lane_lengths; ++k) {
        l.track_from[k] = l.track_to[k] = 0;
        if (!tracking.track[k] || tracking.low[k] >= tracking.high[k])
            continue;
        const long from = static_cast<long>(high) - static_cast<long>(tracking.high[k]);
        const long to = static_cast<long>(high) + strip_lanes - 1 - static_cast<long>(tracking.low[k]);
        l.track_from[k] = static_cast<int>(std::max(0L, std::min(from, long{steps})));
        l.track_to[k] = static_cast<int>(std::max(long{l.track_from[k]}, std::min(to, long{steps})));
        if (l.track_from[k] < l.track_to[k]) {
            track_begin = std::min(track_begin, l.track_from[k]);
            track_end = std::max(track_end, l.track_to[k]);
        }
    }
    track_begin = std::min(track_begin, track_end);
    // Every lane works from step strip_lanes - 1 to step n - 1.
    const int middle = std::min(strip_lanes - 1, n);
    const int middle_end = std::max(middle, n);
    const int cut[4] = {0, middle, middle_end, steps};
    for (int part = 0; part < 3; ++part) {
        const int from = cut[part], to = cut[part + 1];
        const int tracked_from = std::max(from, std::min(track_begin, to));
        const int tracked_to = std::max(tracked_from, std::min(track_end, to));
        if (part == 1) {
            run_steps<D, Live, V, false, false>(l, rows, low, high, from, tracked_from);
            run_steps<D, Live, V, false, true>(l, rows, low, high, tracked_from, tracked_to);
            run_steps<D, Live, V, false, false>(l, rows, low, high, tracked_to, to);
        } else {
            run_steps<D, Live, V, true, false>(l, rows, low, high, from, tracked_from);
            run_steps<D, Live, V, true, true>(l, rows, low, high, tracked_from, tracked_to);
            run_steps<D, Live, V, true, false>(l, rows, low, high, tracked_to, to);
        }
    }
    PI_VECTOR_UNROLL
    for (int g = 0; g < V; ++g) {
        PI_VECTOR_UNROLL
        for (int c = 0; c < lane_chains; ++c)
            if (chain_divides(c, Live))
                scatter_passes<D, V>(state.remainder[c] + first, g, l.remainder[c][g]);
        PI_VECTOR_UNROLL
        for (int k = 0; k < lane_lengths; ++k)
            scatter_passes<D, V>(state.length[k] + first, g, l.length[k][g]);
    }
}

// The batch's lanes as strips of V vectors.
template <class D, int Live, int V>
PI_VECTOR_INLINE void run_strips_of(LaneState& state, const LaneRows& rows, unsigned low, unsigned high,
                                    const LaneTracking& tracking)
{
    for (int first = 0; first < batch_lanes; first += D::width * V)
        run_strip<D, Live, V>(state, first, rows, low, high, tracking);
}

// Strips of more vectors hide more latency, of fewer keep more of their state
// in registers: with three or four terms, the registers are the scarcer. A
// level gives its strips' vectors for each. A strip also fills its lanes in
// its first steps and drains them in its last, as many as it has lanes less
// one at each end, all of its vectors at work: over a few rows, those steps
// cost more than the latency that the wider strip of one or two terms hides,
// and such a block takes the narrower strips of three or four.
template <class D, int Live, int ManyTermsV, int FewTermsV>
PI_VECTOR_FUNCTION void run_strips(LaneState& state, const LaneRows& rows, unsigned low, unsigned high,
                                   const LaneTracking& tracking)
{
    if (Live > 2 || high - low < PI_SERIES_LANE_SHORT_BLOCK_ROWS)
        run_strips_of<D, Live, ManyTermsV>(state, rows, low, high, tracking);
    else
        run_strips_of<D, Live, FewTermsV>(state, rows, low, high, tracking);
}

// lanes_block (lanes_block.h) on the level of D, with its strips' vectors.
template <class D, int ManyTermsV, int FewTermsV>
PI_VECTOR_FUNCTION void lanes_block_of(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                                       const LaneTracking& tracking)
{
    static_assert(batch_lanes % (D::width * ManyTermsV) == 0 && batch_lanes % (D::width * FewTermsV) == 0,
                  "whole strips");
    assert(low < high && live >= 1 && live <= series_terms);
    switch (live) {
    case 1: run_strips<D, 1, ManyTermsV, FewTermsV>(state, rows, low, high, tracking); break;
    case 2: run_strips<D, 2, ManyTermsV, FewTermsV>(state, rows, low, high, tracking); break;
    case 3: run_strips<D, 3, ManyTermsV, FewTermsV>(state, rows, low, high, tracking); break;
    default: run_strips<D, 4, ManyTermsV, FewTermsV>(state, rows, low, high, tracking); break;
    }
}

}  // namespace

#endif
