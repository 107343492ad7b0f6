// The fraction operations done the straightforward way, one 16-bit word at a
// time with one hardware division per word: the oracle that the program's
// fast operations are tested and measured against. Same contracts as fraction.h;
// fraction_divide_all does its divisions one after the other (and adds a
// quotient to its sum after its division), fraction_combine
// its steps, next_four_digit_groups takes four single groups a sweep, and
// sweep_batch runs its sweeps one after the other. The block
// operations have the contracts of blocks.h, with chains of their own: a chain
// is to be started, divided and read by the same arithmetic.
#ifndef REFERENCE_REFERENCE_FRACTION_H
#define REFERENCE_REFERENCE_FRACTION_H

#include <cstdint>

#include "fraction/blocks.h"
#include "fraction/fraction.h"

namespace reference {

uint32_t fraction_divide(Fraction& f, uint16_t divisor, uint16_t high);
uint32_t fraction_divide_twice(Fraction& f, uint16_t divisor);
void fraction_add(Fraction& dest, const Fraction& src);
void fraction_subtract(Fraction& dest, const Fraction& src);
void fraction_copy(Fraction& dest, const Fraction& src);
void fraction_combine(Fraction& dest, const Fraction& a, const Fraction& b, const Fraction& c, const Fraction& d);
void fraction_divide_all(uint32_t* remainders, const Division* divisions, int count);
uint16_t next_digit_group(DigitWords& digits);
void next_four_digit_groups(DigitWords& digits, uint64_t* groups, int sweeps);

Chain start_chain(uint16_t* words, unsigned length, uint32_t high, uint32_t divisor);
uint32_t chain_remainder(const Chain& chain);
int settle_chain_carry(Chain& chain, int carry);
void divide_block(Chain** chains, int count, unsigned low, unsigned high);
int combine_block(uint16_t* dest, const uint16_t* const* terms, const unsigned* tops, unsigned low, unsigned end);
int join_block(uint16_t* sum, const uint16_t* from, unsigned low, unsigned top, unsigned end, bool subtract);
int64_t carry_into_block(uint16_t* words, unsigned low, unsigned end, int64_t carry);
uint64_t sweep_first_word(DigitWords& digits, uint64_t multiplier);
uint64_t sweep_words(uint16_t* words, unsigned from, unsigned to, uint64_t multiplier, uint64_t carry);
int sweep_batch(uint16_t* words, unsigned low, unsigned high, uint64_t multiplier, uint16_t* starts,
                uint64_t* carries, int count);

}  // namespace reference

#endif
