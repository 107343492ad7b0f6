// The row kernel of the divisions, defined in rows.cpp: chains in step over
// rows of limbs, from the top down, one chain's quotient perhaps going into a
// sum. fraction_divide_all (divide.cpp) and divide_block (blocks.cpp) are made of it.
#ifndef PI_SERIES_FRACTION_CHAINS_H
#define PI_SERIES_FRACTION_CHAINS_H

#include <cstdint>

#include "fraction/blocks.h"
#include "tuning.h"

// The quotient of the first chain added to a sum (Sign +1) or subtracted from
// it (Sign -1) row by row as the rows come, from the top. The carry out of a
// row belongs in the row above, which is done: that row's new value waits in
// a register until then, and in the rare case that it overflows too, the carry
// runs on through memory. What leaves the top row of the limbs, 0 or 1, is
// kept for the words above them. The rows below `low` are left to a sweep of
// their own.
struct Accumulation {
    uint16_t* words;
    unsigned limbs;
    unsigned top_carry;
    unsigned low;
};

// Rows with more chains than this keep the processor busy without the sum:
// the sum of their part of the quotient is cheaper as a sweep of its own.
constexpr int summed_chains_at_most = PI_SERIES_SUMMED_CHAINS_AT_MOST;

// Divides rows from - 1 down to `to` of the first `count` chains in step; with
// a sign of 1 or -1 the first chain's quotient goes into sum as well. Requires
// 1 <= count <= 5, to <= from and every chain's limbs at least `from`.
void divide_rows(Chain* const* chains, int count, int sign, unsigned from, unsigned to, Accumulation& sum);

#endif
