// Divisions under way, a row of limbs at a time from the top down: what the
// divisions of fraction_divide_all are made of, for an engine that divides a
// block of rows at a time.
#ifndef PI_SERIES_CHAINS_H
#define PI_SERIES_CHAINS_H

#include <cstdint>

#include "reciprocal.h"

// A division under way: the words still to divide are its whole limbs below
// `limbs`, and remainder is what the words above them left, shifted as the
// divisor is. The shift is at least 32, since every divisor is below 2^32.
struct Chain {
    uint16_t* words;
    unsigned limbs;
    uint64_t remainder;
    Divisor divisor;
};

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

// Starts the division of words[0, length), with high above them, by a divisor
// below 2^32: divides the words above the last whole limb one by one.
// Requires high < divisor. Returns the chain for the whole limbs below.
Chain start_chain(uint16_t* words, unsigned length, uint32_t high, uint32_t divisor);

// Rows with more chains than this keep the processor busy without the sum:
// the sum of their part of the quotient is cheaper as a sweep of its own.
constexpr int summed_chains_at_most = 2;

// Divides rows from - 1 down to `to` of the first `count` chains in step; with
// a sign of 1 or -1 the first chain's quotient goes into sum as well. Requires
// 1 <= count <= 5 and every chain's limbs at least `from`.
void divide_rows(Chain* const* chains, int count, int sign, unsigned from, unsigned to, Accumulation& sum);

#endif
