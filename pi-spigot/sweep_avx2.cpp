// The AVX2 kernel of the block sweep: the batch's passes are the lanes of
// four-lane vectors of 64 bits, and lane k is pass first + k. Like the scalar
// sweep's slant, in round i lane k steps on cell i + k, which lane k - 1 left
// in the round before; so lane k's cell, radix and reciprocal in round i are
// the ones of consecutive lanes, consecutive entries of the tables. What lane
// k leaves in round i is what lane k + 1 takes in round i - 1: a shift of the
// cells up one lane from round to round, across the vectors, with a new cell
// from the table in lane 0 and the last lane's cell back to the table. Each
// lane carries its own pass's carry down, as the weighted carry.
//
// Each step is the scalar step's (sweep.cpp) in 64-bit lanes, on 10000
// times the cell, which is what the next pass's step takes in:
//   n = w + 10000 c; q = (n m) >> s; w' = q j; 10000 c' = 10000 n - q 10000 (2j + 1),
// so that the products of the new cell's value and of its weight by 10000
// overlap, off the chain from round to round; the last lane's cell goes back
// to the table divided by 10000.
// It is exact: n < 2^31 (the dividends are the scalar passes' own) and
// m < 2^32, and _mm256_mul_epu32 multiplies the low 32 bits of each lane into
// all 64, so n m < 2^63 is the whole product; the variable shift
// _mm256_srlv_epi64 takes s, 33 to 47, from the high half of the same table
// entry, so q = floor(n m / 2^s), which prepare_reciprocals proves to be
// floor(n / (2j + 1)). Then q < 2^31 and j < 2^15 make q j exact, and so
// does 10000 (2j + 1) < 2^30 its product with q, at most 10000 n < 2^45; the
// difference is 10000 (n mod (2j + 1)), in [0, 20000 j]: no lane ever wraps.
// The unit tests check each of these bounds for every radix.

// A block is self-contained, as the scalar sweep's: the rounds at its top,
// while lanes enter it, and the drain at its bottom, while the last lanes go
// on below the first, are edge rounds, in which a lane outside its stretch
// passes the cell it takes on unchanged and keeps its carry; those cells
// reach the last lane and the table like the others. Between the edges all
// lanes step with no masks.
//
// The kernel's own loads and stores of its local arrays are unaligned ones,
// since MinGW's GCC keeps the stack aligned to 16 bytes alone.
#include "sweep_avx2.h"

#if defined(PI_SPIGOT_AVX2)

#include <immintrin.h>

#include <algorithm>
#include <cassert>

#include "sweep.h"

#define PI_AVX2 __attribute__((target("avx2")))

namespace {

constexpr int vectors = PI_SPIGOT_AVX2_VECTORS;
constexpr int lanes = sweep_avx2_passes;

// The lanes between rounds.
struct Lanes {
    __m256i scaled[vectors];      // 10000 times the cell that lane k left in the round before
    __m256i weighted[vectors];    // lane k's carry times the weight of its next cell
    __m256i reciprocal[vectors];  // edge rounds: lane k's reciprocal in the round before
    __m256i top[vectors];         // lane k steps on cells below top[k] alone
    __m256i at;                   // i to i + 3, the cells of vector 0's lanes in the next round, i,
                                  // with 10000 times their radixes above
};

// [c3, c0, c1, c2]: the lanes of v one up, the top one round to lane 0.
PI_AVX2 inline __m256i turn(__m256i v)
{
    return _mm256_permute4x64_epi64(v, _MM_SHUFFLE(2, 1, 0, 3));
}

// Lanes 1 to 3 of turned, and in lane 0 the lane 0 of `below`.
PI_AVX2 inline __m256i shift_in(__m256i turned, __m256i below)
{
    return _mm256_blend_epi32(turned, below, 0x03);
}

// The step of each lane on the cell at index j, of which `scaled` brings in
// 10000 times the value and leaves 10000 times the new one. `at` holds j in
// the low half of each lane and 10000 (2j + 1) in the high half, so that one
// running vector, not two, keeps both in the registers. See the top of the
// file.
PI_AVX2 inline void step(__m256i scaled_in, __m256i reciprocal, __m256i at, __m256i& weighted, __m256i& scaled)
{
    const __m256i n = _mm256_add_epi64(weighted, scaled_in);
    const __m256i q = _mm256_srlv_epi64(_mm256_mul_epu32(n, reciprocal), _mm256_srli_epi64(reciprocal, 32));
    weighted = _mm256_mul_epu32(q, at);
    scaled = _mm256_sub_epi64(_mm256_mul_epu32(n, _mm256_set1_epi64x(10000)),
                              _mm256_mul_epu32(q, _mm256_srli_epi64(at, 32)));
}

// Lane 0's 10000 c for a cell c of the table.
PI_AVX2 inline __m256i fresh(uint16_t cell)
{
    return _mm256_castsi128_si256(_mm_cvtsi32_si128(cell * 10000));
}

// The cell that the last lane left, for the table.
PI_AVX2 inline uint16_t last_cell(__m256i scaled)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(_mm256_extract_epi64(scaled, 3)) / 10000);
}

// A lane of `at` one index up: j + 1, and 10000 (2j + 1) + 20000 above.
constexpr int64_t index_up = 1 + (int64_t{20000} << 32);

// The `at` of step for index j + d.
PI_AVX2 inline __m256i at_plus(__m256i at, int64_t d)
{
    return _mm256_add_epi64(at, _mm256_set1_epi64x(d * index_up));
}

// The indexes alone. The lanes of `at` are j + 2^32 10000 (2j + 1), exact in
// 64 bits, so that at_plus keeps them; below cell 0, in the drain of the
// bottom block, an index reads as 2^32 + j, above every top, and the lane
// stays out of its stretch as it must.
PI_AVX2 inline __m256i indexes(__m256i at)
{
    return _mm256_and_si256(at, _mm256_set1_epi64x(0xffffffff));
}

// Rounds i = from - 1 down to `to` in which every lane steps: the reciprocals
// straight from the table.
PI_AVX2 inline void full_rounds(uint16_t* cells, const RadixReciprocal* reciprocals, int from, int to, Lanes& s)
{
    __m256i scaled[vectors];
    __m256i weighted[vectors];
#pragma GCC unroll 16
    for (int g = 0; g < vectors; ++g) {
        scaled[g] = s.scaled[g];
        weighted[g] = s.weighted[g];
    }
    __m256i at = s.at;
    for (int i = from - 1; i >= to; --i) {
        __m256i turned[vectors];
#pragma GCC unroll 16
        for (int g = 0; g < vectors; ++g)
            turned[g] = turn(scaled[g]);
        const __m256i new_cell = fresh(cells[i]);
#pragma GCC unroll 16
        for (int g = 0; g < vectors; ++g) {
            const __m256i in = shift_in(turned[g], g == 0 ? new_cell : turned[g - 1]);
            const __m256i reciprocal = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(reciprocals + i + 4 * g));
            step(in, reciprocal, at_plus(at, 4 * g), weighted[g], scaled[g]);
        }
        cells[i + lanes - 1] = last_cell(scaled[vectors - 1]);
        at = at_plus(at, -1);
    }
#pragma GCC unroll 16
    for (int g = 0; g < vectors; ++g) {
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
template <bool drain>
PI_AVX2 void edge_rounds(uint16_t* cells, const RadixReciprocal* reciprocals, int from, int to, unsigned low,
                         int first_top, Lanes& s)
{
    const __m256i below_low = _mm256_set1_epi64x(static_cast<int64_t>(low) - 1);
    for (int i = from - 1; i >= to; --i) {
        __m256i turned_cell[vectors];
        __m256i turned_reciprocal[vectors];
#pragma GCC unroll 16
        for (int g = 0; g < vectors; ++g) {
            turned_cell[g] = turn(s.scaled[g]);
            turned_reciprocal[g] = turn(s.reciprocal[g]);
        }
        __m256i new_cell = _mm256_setzero_si256();
        __m256i new_reciprocal = _mm256_setzero_si256();
        if (!drain) {
            new_cell = fresh(cells[i]);
            new_reciprocal = _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(reciprocals + i)));
        }
#pragma GCC unroll 16
        for (int g = 0; g < vectors; ++g) {
            const __m256i in = shift_in(turned_cell[g], g == 0 ? new_cell : turned_cell[g - 1]);
            s.reciprocal[g] = shift_in(turned_reciprocal[g], g == 0 ? new_reciprocal : turned_reciprocal[g - 1]);
            const __m256i at = at_plus(s.at, 4 * g);
            const __m256i j = indexes(at);
            const __m256i active = _mm256_and_si256(_mm256_cmpgt_epi64(j, below_low), _mm256_cmpgt_epi64(s.top[g], j));
            __m256i weighted = s.weighted[g];
            __m256i scaled;
            step(in, s.reciprocal[g], at, weighted, scaled);
            s.weighted[g] = _mm256_blendv_epi8(s.weighted[g], weighted, active);
            s.scaled[g] = _mm256_blendv_epi8(in, scaled, active);
        }
        if (i + lanes - 1 < first_top)
            cells[i + lanes - 1] = last_cell(s.scaled[vectors - 1]);
        s.at = at_plus(s.at, -1);
    }
}

}  // namespace

PI_AVX2 void sweep_block_avx2(uint16_t* cells, const RadixReciprocal* reciprocals, int first, int count, unsigned low,
                              unsigned high, uint32_t* accumulators)
{
    assert(first >= 0 && count >= 1 && count <= lanes && first + count <= spigot_passes);
    assert(low >= 1 && low <= high && high <= spigot_cells);
    // Each lane's stretch, [low, top); a lane past the batch's passes, or
    // whose pass ends below the block, has none and passes every cell on.
    int64_t tops[lanes];
    int64_t weighted[lanes];
    int full_top = static_cast<int>(high);  // below it, every lane steps: min of top[k] - k
    for (int k = 0; k < lanes; ++k) {
        int64_t top = low;
        if (k < count)
            top = std::max<int64_t>(std::min(pass_length(first + k), high), low);
        tops[k] = top;
        weighted[k] = k < count ? accumulators[k] : 0;
        full_top = std::min(full_top, static_cast<int>(top) - k);
    }
    const int first_top = static_cast<int>(tops[0]);
    if (first_top <= static_cast<int>(low))
        return;  // no pass reaches the block
    Lanes s;
#pragma GCC unroll 16
    for (int g = 0; g < vectors; ++g) {
        s.scaled[g] = _mm256_setzero_si256();
        s.reciprocal[g] = _mm256_setzero_si256();
        s.weighted[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weighted + 4 * g));
        s.top[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tops + 4 * g));
    }
    const int64_t j = first_top - 1;
    s.at = _mm256_add_epi64(_mm256_set1_epi64x(j + ((20000 * j + 10000) << 32)),
                            _mm256_set_epi64x(3 * index_up, 2 * index_up, index_up, 0));
    const int full_from = std::max(std::min(full_top, first_top), static_cast<int>(low));
    edge_rounds<false>(cells, reciprocals, first_top, full_from, low, first_top, s);
    full_rounds(cells, reciprocals, full_from, static_cast<int>(low), s);
    // The drain's reciprocals go on up the lanes from those of round low:
    // lane k's of cell low + k, where the table has one.
    RadixReciprocal next[lanes];
    for (int k = 0; k < lanes; ++k)
        next[k] = low + k < spigot_cells ? reciprocals[low + k] : RadixReciprocal{0, 0};
#pragma GCC unroll 16
    for (int g = 0; g < vectors; ++g)
        s.reciprocal[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(next + 4 * g));
    edge_rounds<true>(cells, reciprocals, static_cast<int>(low), static_cast<int>(low) - lanes + 1, low, first_top, s);
#pragma GCC unroll 16
    for (int g = 0; g < vectors; ++g)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(weighted + 4 * g), s.weighted[g]);
    for (int k = 0; k < count; ++k)
        accumulators[k] = static_cast<uint32_t>(weighted[k]);
}

#endif
