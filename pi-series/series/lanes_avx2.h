// The passes of a batch as the lanes of AVX2 vectors, over one block of rows.
//
// The engine (lanes.cpp) holds each record in rows of 32 bits, two words a
// row, each row a double, so that a vector of four lanes divides four rows at
// once. Lane L of a batch is its pass first + L. In step t over a block, lane
// L works on row high - 1 - t + L: the row that lane L - 1 left a step before,
// so each pass divides what the pass before it has just divided, all of them
// a row apart on a slant. Lane 0 reads the rows from memory, the last lane
// writes them back, and in between the rows pass from lane to lane in the
// registers.
//
// A lane does all of its pass: it divides the four terms, combines their
// quotients into the combined term's row, a + b - c - d, which need not lie in
// [0, 2^32), divides that by its odd divisor, and adds the quotient to total's
// row, or takes it away. The combined term is never stored, nor total's rows
// carried: each row of total is an exact integer sum, carried once at the end.
//
// Defined in lanes_avx2.cpp, where this build holds it: x86-64 with GCC or
// Clang, which compile its functions alone for AVX2 and FMA by their target
// attribute, so that the rest of the program stays on the x86-64 baseline. The
// portable build holds none of it, and a run takes it only on a processor
// that has both.
#ifndef PI_SERIES_SERIES_LANES_AVX2_H
#define PI_SERIES_SERIES_LANES_AVX2_H

#include "series/fractions.h"
#include "tuning.h"

#if !defined(PI_PORTABLE_ARITHMETIC) && defined(__x86_64__) && defined(__GNUC__)
#define PI_SERIES_LANES_AVX2 1
#endif

// Four doubles to a vector, and the vectors of a batch.
constexpr int lane_width = 4;
constexpr int lane_vectors = PI_SERIES_LANE_VECTORS;
constexpr int batch_lanes = lane_width * lane_vectors;

// The divisions of a lane, each a chain of remainders from the top row down:
// term1 by 784 and term2 by 443^2 each once, term3 and term4 twice by their x,
// and the combined term by the pass's odd divisor.
enum LaneChain {
    chain_term1,
    chain_term2,
    chain_term3_first,
    chain_term3,
    chain_term4_first,
    chain_term4,
    chain_combined,
    lane_chains
};

// Whether chain c divides while the first `live` terms take part: a term's
// chains stand still while it is 0 in every row, their remainders 0.
constexpr bool chain_divides(int c, int live)
{
    return c == chain_term1 || c == chain_combined || (c == chain_term2 && live > 1) ||
           ((c == chain_term3_first || c == chain_term3) && live > 2) ||
           ((c == chain_term4_first || c == chain_term4) && live > 3);
}

// The odd divisors that the kernel's division of the combined term is exact
// for: those below this (lanes_avx2.cpp proves it).
constexpr int lane_odd_divisors_below = 174762;

// The four terms' lengths, then the combined term's, as lanes find them.
constexpr int lane_lengths = series_terms + 1;
constexpr int combined_length = series_terms;

// The rows of a run: the four terms' and total's, each row an exact integer.
struct LaneRows {
    double* term[series_terms];
    double* total;
};

// A batch at work, carried from one block to the next. Each field holds one
// value per lane, in lane order.
struct alignas(32) LaneState {
    double remainder[lane_chains][batch_lanes];
    double odd_divisor[batch_lanes];
    double odd_inverse[batch_lanes];  // 1 / odd_divisor, rounded to the nearest
    double sign[batch_lanes];         // 1 where the combined term joins total, -1 where it leaves
    // The words up to the highest non-zero quotient word seen so far, from
    // the top down: the length of the pass's result once its rows are all
    // done. 0 while none is seen. For the combined term, only whether it is 0.
    double length[lane_lengths][batch_lanes];
};

#if defined(PI_SERIES_LANES_AVX2)

// Runs the batch over rows [low, high) of every record, each lane all of its
// pass, from the remainders that the rows above left; looks for the lengths
// of those k with track[k] alone, in rows from track_low up: no length lies
// lower. The terms after the first `live` are 0 in every row of the block for
// every lane, before and after, and are left out. Requires low < high,
// 1 <= live <= 4 and a processor with AVX2 and FMA.
void lanes_block_avx2(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                      const bool* track, unsigned track_low);

#endif

#endif
