// The AVX2 kernel of the lanes (lanes_avx2.h): a batch's passes as the lanes
// of vectors of four doubles, on a slant over a block of rows.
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
// The intrinsics are the steps as written: none is fused with another nor
// reordered, and the file is built with -ffp-contract=off besides.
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
//
// The kernel loads and stores its state with unaligned moves, since MinGW's
// GCC keeps the stack aligned to 16 bytes alone.
#include "series/lanes_avx2.h"

#include "series/replay.h"

#if defined(PI_SERIES_LANES_AVX2)

#include <immintrin.h>

#include <algorithm>
#include <cassert>

#define PI_LANES __attribute__((target("avx2,fma")))

// Every loop over lanes, vectors and chains is unrolled whole, so that a
// strip's state stays in registers.
#define PI_LANES_UNROLL _Pragma("GCC unroll 16")

namespace {

// A batch runs as strips of vectors one after the other, each a slant of its
// own over the whole block: the rows that a strip's last lane leaves are what
// the next strip's first lane takes, through memory. Within a strip the rows
// pass from lane to lane in the registers.
// Strips of more vectors hide more latency, of fewer keep more of their state
// in registers: with three or four terms, the registers are the scarcer.
constexpr int strip_vectors(int live)
{
    return live > 2 ? PI_SERIES_LANE_STRIP_VECTORS_MANY_TERMS : PI_SERIES_LANE_STRIP_VECTORS_FEW_TERMS;
}
static_assert(lane_vectors % strip_vectors(1) == 0 && lane_vectors % strip_vectors(4) == 0, "whole strips");
// The rows that pass from lane to lane: the four terms' and total's.
constexpr int flows = series_terms + 1;
constexpr int total_flow = series_terms;

template <int V>
struct Strip {
    __m256d remainder[lane_chains][V];
    __m256d flow[flows][V];  // what each lane left in the step before
    __m256d length[lane_lengths][V];
    __m256d odd_divisor[V];
    __m256d odd_inverse[V];
    __m256d sign[V];
    __m256d track[lane_lengths];
};

// One division step of four lanes: returns the quotient row of n = r 2^32 + v
// by the divisor and leaves the remainder in r.
PI_LANES inline __m256d divide(__m256d& r, __m256d v, __m256d divisor, __m256d inverse)
{
    const __m256d n = _mm256_fmadd_pd(r, _mm256_set1_pd(4294967296.0), v);
    const __m256d q = _mm256_floor_pd(_mm256_fmadd_pd(n, inverse, _mm256_set1_pd(0x1p-18)));
    r = _mm256_fnmadd_pd(q, divisor, n);
    return q;
}

// The length in words that a quotient row q at `row` gives a lane, where it
// is the first non-zero one and `found` is set: 2 row + 1, one more when its
// high word is not 0.
PI_LANES inline __m256d found_length(__m256d q, __m256d row, __m256d found)
{
    const __m256d high = _mm256_and_pd(_mm256_cmp_pd(q, _mm256_set1_pd(65536.0), _CMP_GE_OQ), _mm256_set1_pd(1.0));
    const __m256d words = _mm256_add_pd(_mm256_fmadd_pd(row, _mm256_set1_pd(2.0), _mm256_set1_pd(1.0)), high);
    return _mm256_and_pd(words, _mm256_and_pd(found, _mm256_cmp_pd(q, _mm256_setzero_pd(), _CMP_NEQ_OQ)));
}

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

// The passes of the strip in vector g's lanes: g + V l.
template <int V>
PI_LANES inline __m256d passes_of(int g)
{
    return _mm256_set_pd(g + 3 * V, g + 2 * V, g + V, g);
}

// Steps [from, to) of a strip over the block [low, high), with the first
// `Live` terms alone: the others are 0 in every row of the block, and stay so.
template <int Live, int V, bool Edge, bool Track>
PI_LANES inline __attribute__((always_inline)) void run_steps(Strip<V>& l, const LaneRows& rows, unsigned low,
                                                             unsigned high, int from, int to)
{
    constexpr int strip_lanes = lane_width * V;
    const double n = static_cast<double>(high - low);
    __m256d divisor[series_terms], inverse[series_terms];
    PI_LANES_UNROLL
    for (int k = 0; k < series_terms; ++k) {
        divisor[k] = _mm256_set1_pd(term_divisors[k]);
        inverse[k] = _mm256_set1_pd(1.0 / term_divisors[k]);
    }
    for (int t = from; t < to; ++t) {
        // Lane 0's row, and the last lane's.
        const long first_row = static_cast<long>(high) - 1 - t;
        const long last_row = first_row + strip_lanes - 1;
        const bool reads = t < static_cast<int>(high - low);
        // Vector 0 takes what the last vector left, one lane down, and lane 0
        // the row read; the others take what the vector before left, below.
        __m256d first_taken[flows];
        PI_LANES_UNROLL
        for (int f = 0; f < flows; ++f) {
            if (!flows_with(f, Live))
                continue;
            const double* from_rows = f < series_terms ? rows.term[f] : rows.total;
            const __m256d read = _mm256_set1_pd(reads ? from_rows[first_row] : 0.0);
            first_taken[f] = _mm256_blend_pd(_mm256_permute4x64_pd(l.flow[f][V - 1], 0x93), read, 1);
        }
        const __m256d step = _mm256_set1_pd(static_cast<double>(t));
        // From the last vector down, so that each takes what the one before
        // left in the step before.
        PI_LANES_UNROLL
        for (int g = V - 1; g >= 0; --g) {
            __m256d taken[flows];
            PI_LANES_UNROLL
            for (int f = 0; f < flows; ++f)
                if (flows_with(f, Live))
                    taken[f] = g == 0 ? first_taken[f] : l.flow[f][g - 1];
            // Edge steps: pass L works while t - L lies in [0, n).
            __m256d works = _mm256_setzero_pd();
            if (Edge) {
                const __m256d into = _mm256_sub_pd(step, passes_of<V>(g));
                works = _mm256_and_pd(_mm256_cmp_pd(into, _mm256_setzero_pd(), _CMP_GE_OQ),
                                      _mm256_cmp_pd(into, _mm256_set1_pd(n), _CMP_LT_OQ));
            }
            __m256d r[lane_chains];
            PI_LANES_UNROLL
            for (int c = 0; c < lane_chains; ++c)
                if (chain_divides(c, Live))
                    r[c] = l.remainder[c][g];
            __m256d q[lane_lengths];
            q[0] = divide(r[chain_term1], taken[0], divisor[0], inverse[0]);
            __m256d combined = q[0];
            if (Live > 1) {
                q[1] = divide(r[chain_term2], taken[1], divisor[1], inverse[1]);
                combined = _mm256_add_pd(combined, q[1]);
            }
            if (Live > 2) {
                const __m256d once = divide(r[chain_term3_first], taken[2], divisor[2], inverse[2]);
                q[2] = divide(r[chain_term3], once, divisor[2], inverse[2]);
            }
            if (Live > 3) {
                const __m256d once = divide(r[chain_term4_first], taken[3], divisor[3], inverse[3]);
                q[3] = divide(r[chain_term4], once, divisor[3], inverse[3]);
                combined = _mm256_sub_pd(combined, _mm256_add_pd(q[2], q[3]));
            } else if (Live > 2) {
                combined = _mm256_sub_pd(combined, q[2]);
            }
            q[combined_length] = divide(r[chain_combined], combined, l.odd_divisor[g], l.odd_inverse[g]);
            PI_LANES_UNROLL
            for (int f = 0; f < Live; ++f)
                l.flow[f][g] = q[f];
            l.flow[total_flow][g] = _mm256_fmadd_pd(l.sign[g], q[combined_length], taken[total_flow]);
            PI_LANES_UNROLL
            for (int c = 0; c < lane_chains; ++c)
                if (chain_divides(c, Live))
                    l.remainder[c][g] = Edge ? _mm256_blendv_pd(l.remainder[c][g], r[c], works) : r[c];
            if (Track) {
                const __m256d row = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(first_row)), passes_of<V>(g));
                PI_LANES_UNROLL
                for (int k = 0; k < lane_lengths; ++k) {
                    if (k >= Live && k != combined_length)
                        continue;
                    const __m256d found = Edge ? _mm256_and_pd(l.track[k], works) : l.track[k];
                    l.length[k][g] = _mm256_max_pd(l.length[k][g], found_length(q[k], row, found));
                }
            }
        }
        // The last lane's rows, done with the strip, back to memory.
        if (!Edge || (last_row >= static_cast<long>(low) && last_row < static_cast<long>(high))) {
            PI_LANES_UNROLL
            for (int f = 0; f < flows; ++f) {
                if (!flows_with(f, Live))
                    continue;
                double* to_row = f < series_terms ? &rows.term[f][last_row] : &rows.total[last_row];
                _mm_storeh_pd(to_row, _mm256_extractf128_pd(l.flow[f][V - 1], 1));
            }
        }
    }
}

// Vector g's passes g + V l from a strip's values in pass order, and back.
template <int V>
PI_LANES inline __m256d gather_passes(const double* from, int g)
{
    return _mm256_set_pd(from[g + 3 * V], from[g + 2 * V], from[g + V], from[g]);
}

template <int V>
PI_LANES inline void scatter_passes(double* to, int g, __m256d v)
{
    double lanes[lane_width];
    _mm256_storeu_pd(lanes, v);
    for (int i = 0; i < lane_width; ++i)
        to[g + V * i] = lanes[i];
}

// Lanes [first, first + strip_lanes) of the batch over the block [low, high),
// looking for lengths while a lane may find one at or above track_low.
template <int Live>
PI_LANES void run_strip(LaneState& state, int first, const LaneRows& rows, unsigned low, unsigned high,
                        const bool* track, unsigned track_low)
{
    constexpr int V = strip_vectors(Live);
    constexpr int strip_lanes = lane_width * V;
    Strip<V> l;
    // The state holds the lanes in pass order; vector g takes passes g + V l.
    PI_LANES_UNROLL
    for (int g = 0; g < V; ++g) {
        PI_LANES_UNROLL
        for (int c = 0; c < lane_chains; ++c)
            if (chain_divides(c, Live))
                l.remainder[c][g] = gather_passes<V>(state.remainder[c] + first, g);
        PI_LANES_UNROLL
        for (int k = 0; k < lane_lengths; ++k)
            l.length[k][g] = gather_passes<V>(state.length[k] + first, g);
        l.odd_divisor[g] = gather_passes<V>(state.odd_divisor + first, g);
        l.odd_inverse[g] = gather_passes<V>(state.odd_inverse + first, g);
        l.sign[g] = gather_passes<V>(state.sign + first, g);
        PI_LANES_UNROLL
        for (int f = 0; f < flows; ++f)
            l.flow[f][g] = _mm256_setzero_pd();
    }
    PI_LANES_UNROLL
    for (int k = 0; k < lane_lengths; ++k)
        l.track[k] = _mm256_castsi256_pd(_mm256_set1_epi64x(track[k] ? -1 : 0));
    const int n = static_cast<int>(high - low);
    const int steps = n + strip_lanes - 1;
    // Every lane works from step strip_lanes - 1 to step n - 1.
    const int middle = std::min(strip_lanes - 1, n);
    const int middle_end = std::max(middle, n);
    // The last step in which the strip's last lane lies at or above track_low.
    const bool tracking = std::any_of(track, track + lane_lengths, [](bool t) { return t; });
    const int tracked = !tracking || track_low >= high ? 0
                                                        : std::min(steps, static_cast<int>(high - track_low) +
                                                                              strip_lanes - 1);
    const int cut[4] = {0, middle, middle_end, steps};
    for (int part = 0; part < 3; ++part) {
        const int split = std::max(cut[part], std::min(tracked, cut[part + 1]));
        if (part == 1) {
            run_steps<Live, V, false, true>(l, rows, low, high, cut[part], split);
            run_steps<Live, V, false, false>(l, rows, low, high, split, cut[part + 1]);
        } else {
            run_steps<Live, V, true, true>(l, rows, low, high, cut[part], split);
            run_steps<Live, V, true, false>(l, rows, low, high, split, cut[part + 1]);
        }
    }
    PI_LANES_UNROLL
    for (int g = 0; g < V; ++g) {
        PI_LANES_UNROLL
        for (int c = 0; c < lane_chains; ++c)
            if (chain_divides(c, Live))
                scatter_passes<V>(state.remainder[c] + first, g, l.remainder[c][g]);
        PI_LANES_UNROLL
        for (int k = 0; k < lane_lengths; ++k)
            scatter_passes<V>(state.length[k] + first, g, l.length[k][g]);
    }
}

template <int Live>
PI_LANES void run_strips(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, const bool* track,
                         unsigned track_low)
{
    for (int first = 0; first < batch_lanes; first += lane_width * strip_vectors(Live))
        run_strip<Live>(state, first, rows, low, high, track, track_low);
}

}  // namespace

PI_LANES void lanes_block_avx2(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                               const bool* track, unsigned track_low)
{
    assert(low < high && live >= 1 && live <= series_terms);
    switch (live) {
    case 1: run_strips<1>(state, rows, low, high, track, track_low); break;
    case 2: run_strips<2>(state, rows, low, high, track, track_low); break;
    case 3: run_strips<3>(state, rows, low, high, track, track_low); break;
    default: run_strips<4>(state, rows, low, high, track, track_low); break;
    }
}

#endif
