// The fraction arithmetic a block of words at a time, for an engine that runs
// many passes over one block while it stays in the processor's cache, then
// moves on to the next: divisions under way from the top down, the combined
// term of a pass, a quotient joining total, carries settled across blocks,
// and the decimal sweep from the bottom up.
//
// Blocks are counted in 64-bit limbs: limb j is words 4j to 4j + 3. Whatever
// crosses the edge of a block (a remainder going down, a carry going up) is
// handed back to the caller, who carries it to the next block.
//
// Defined in blocks.cpp, but for start_chain and divide_block (rows.cpp,
// beside the row kernel), the decimal sweep's steps (sweep_words.cpp) and its
// batches (sweep_batch.cpp).
#ifndef PI_SERIES_FRACTION_BLOCKS_H
#define PI_SERIES_FRACTION_BLOCKS_H

#include <cstdint>

#include "fraction/fraction.h"

// The words of a limb.
constexpr unsigned limb_words = 4;

// A divisor below 2^32, shifted up until its top bit is set, with its
// reciprocal floor((2^128 - 1) / normal) - 2^64.
struct Divisor {
    unsigned shift;
    uint64_t normal;
    uint64_t inverse;
};

// A division under way: the words still to divide are its whole limbs below
// `limbs`, and remainder is what the words above them left, shifted as the
// divisor is. The shift is at least 32, since every divisor is below 2^32.
struct Chain {
    uint16_t* words;
    unsigned limbs;
    uint64_t remainder;
    Divisor divisor;
};

// Starts the division of words[0, length), with high above them, by a divisor
// below 2^32: divides the words above the last whole limb one by one.
// Requires 1 <= divisor and high < divisor. Returns the chain for the whole limbs below.
Chain start_chain(uint16_t* words, unsigned length, uint32_t high, uint32_t divisor);

// The remainder of a chain so far: what the words divided have left.
uint32_t chain_remainder(const Chain& chain);

// Adds carry, owed to the bottom of the words divided so far, to the
// remainder that they left. Requires -2 <= carry <= 1. Returns the unit that
// this moves into the quotient above (-1, 0 or 1) as the remainder is brought
// back into [0, divisor).
int settle_chain_carry(Chain& chain, int carry);

// Divides limbs [low, high) of `count` chains, each from the lower of its own
// `limbs` and high down to low. Requires 1 <= count <= 5 and low <= high; the
// order of chains[] may change.
void divide_block(Chain** chains, int count, unsigned low, unsigned high);

// Sets limbs [low, end) of dest to those of a + b - c - d, terms[k] read below
// tops[k] only, as if 0 above. Requires low <= end <= tops[0] and dest apart
// from the terms. Returns what leaves limb end - 1: -2 to 1.
int combine_block(uint16_t* dest, const uint16_t* const* terms, const unsigned* tops, unsigned low, unsigned end);

// Adds (or, with subtract, subtracts) limbs [low, top) of from into limbs
// [low, end) of sum, the carry running on within them. Requires
// low <= top <= end. Returns what leaves limb end - 1: -1, 0 or 1.
int join_block(uint16_t* sum, const uint16_t* from, unsigned low, unsigned top, unsigned end, bool subtract);

// Adds carry, signed, to limbs [low, end) of words from the bottom one up.
// Returns what leaves limb end - 1, signed.
int64_t carry_into_block(uint16_t* words, unsigned low, unsigned end, int64_t carry);

// The first step of a decimal sweep: word start times multiplier keeps its
// low 16 bits, and the start index rises by one when they are 0. Requires
// start < end and a multiplier of 10000 or 10000^4. Returns the carry into the word above.
uint64_t sweep_first_word(DigitWords& digits, uint64_t multiplier);

// Multiplies words [from, to) by multiplier, with carry coming in below them.
// Requires from <= to and carry below the multiplier, 10000 or 10000^4.
// Returns the carry out of the top, below the multiplier.
uint64_t sweep_words(uint16_t* words, unsigned from, unsigned to, uint64_t multiplier, uint64_t carry);

// A start index not known yet: the sweep before has not reached its start word.
constexpr uint16_t sweep_start_pending = 0xffff;

// Sweeps [0, count) of a batch over words [low, high), as they would run
// one after the other: sweep k, whose start index is starts[k], multiplies
// words [max(low, starts[k]), high) by multiplier, carries[k] coming in below
// low and going out at high. A sweep whose start lies in the block begins
// with sweep_first_word (its carry in unread) and sets starts[k + 1] to the
// start index that this leaves. A sweep whose start is at or above high
// (sweep_start_pending included) ends the batch's work on this block, with
// those after it. Requires low <= high, the words below low swept by the
// batch's sweeps as far as their starts say, starts[k + 1] set where sweep
// k began below low, and every carry below the multiplier, 10000 or 10000^4.
// Returns the sweeps that ran.
int sweep_batch(uint16_t* words, unsigned low, unsigned high, uint64_t multiplier, uint16_t* starts,
                uint64_t* carries, int count);

#endif
