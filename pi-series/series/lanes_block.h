// The passes of a batch as the lanes of vectors, over one block of rows: the
// kernel of the lanes, its state and its levels.
//
// The engine (lanes.cpp) holds each record in rows of 32 bits, two words a
// row, each row a double, so that a vector of W lanes divides W rows at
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
// The kernel is written once (lanes_generic.h) over a vector layer of
// doubles, of which each level is an instance: those of the processor's
// vectors, each in the files named for its level, which a run takes where its
// processor has them, and the plain one of any width in standard C++
// (lane_doubles_plain.h), which every processor runs and the tests hold the
// others to. Every level gives the same rows, remainders and lengths to the
// bit.
#ifndef PI_SERIES_SERIES_LANES_BLOCK_H
#define PI_SERIES_SERIES_LANES_BLOCK_H

#include <array>

#include "levels.h"
#include "series/fractions.h"
#include "tuning.h"

// The passes of a batch, whatever the level: a whole number of every level's
// strips.
constexpr int batch_lanes = PI_SERIES_LANE_BATCH;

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
// for: those below this (lanes_generic.h proves it).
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
struct alignas(64) LaneState {
    double remainder[lane_chains][batch_lanes];
    double odd_divisor[batch_lanes];
    double odd_inverse[batch_lanes];  // 1 / odd_divisor, rounded to the nearest
    double sign[batch_lanes];         // 1 where the combined term joins total, -1 where it leaves
    // The words up to the highest non-zero quotient word seen so far, from
    // the top down: the length of the pass's result once its rows are all
    // done. 0 while none is seen. For the combined term, only whether it is 0.
    double length[lane_lengths][batch_lanes];
};

// Where a batch's lanes look for their lengths: those k with track[k]
// alone, each in the rows [low[k], high[k]), outside which no lane's length
// of k lies: none begins in a row above, and each lane has found its own
// before it reaches a row below.
struct LaneTracking {
    bool track[lane_lengths];
    unsigned low[lane_lengths];
    unsigned high[lane_lengths];
};

// The kernel of a level: it runs the batch over rows [low, high) of every
// record, each lane all of its pass, from the remainders that the rows above
// left, and looks for lengths as `tracking` says. The terms after the first
// `live` are 0 in every row of the block for every lane, before and after,
// and are left out. Requires low < high, 1 <= live <= 4 and a processor that
// runs the level.
using LanesKernel = void (*)(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                             const LaneTracking& tracking);

// The kernel of a level where this build holds it, else none: each level's
// header (lanes_avx2.h and the like) gives its own. The plain level has none,
// and a run there takes the word-by-word engines.
template <Level level>
inline constexpr LanesKernel lanes_kernel = nullptr;

// Every level's kernel, at its level's place.
extern const std::array<LanesKernel, level_count> lanes_kernels;

// Whether this build holds a kernel of the level and the processor runs it.
bool lanes_level_runs(Level level);

#endif
