// The program's fraction operations, the block operations of its wavefronts
// included, served by the straightforward ones: linked into a program in place
// of the fast arithmetic: pi-series-reference, the baseline that the
// benchmarks measure pi-series against, and the series dump that the tests
// compare with the fast one, on any number of threads.
#include "reference_fraction.h"
#include "series/lanes.h"

uint32_t fraction_divide(Fraction& f, uint16_t divisor, uint16_t high)
{
    return reference::fraction_divide(f, divisor, high);
}

uint32_t fraction_divide_twice(Fraction& f, uint16_t divisor)
{
    return reference::fraction_divide_twice(f, divisor);
}

void fraction_divide_all(uint32_t* remainders, const Division* divisions, int count)
{
    reference::fraction_divide_all(remainders, divisions, count);
}

void fraction_add(Fraction& dest, const Fraction& src)
{
    reference::fraction_add(dest, src);
}

void fraction_subtract(Fraction& dest, const Fraction& src)
{
    reference::fraction_subtract(dest, src);
}

void fraction_copy(Fraction& dest, const Fraction& src)
{
    reference::fraction_copy(dest, src);
}

void fraction_combine(Fraction& dest, const Fraction& a, const Fraction& b, const Fraction& c, const Fraction& d)
{
    reference::fraction_combine(dest, a, b, c, d);
}

uint16_t next_digit_group(DigitWords& digits)
{
    return reference::next_digit_group(digits);
}

void next_four_digit_groups(DigitWords& digits, uint64_t* groups, int sweeps)
{
    reference::next_four_digit_groups(digits, groups, sweeps);
}

Chain start_chain(uint16_t* words, unsigned length, uint32_t high, uint32_t divisor)
{
    return reference::start_chain(words, length, high, divisor);
}

uint32_t chain_remainder(const Chain& chain)
{
    return reference::chain_remainder(chain);
}

int settle_chain_carry(Chain& chain, int carry)
{
    return reference::settle_chain_carry(chain, carry);
}

void divide_block(Chain** chains, int count, unsigned low, unsigned high)
{
    reference::divide_block(chains, count, low, high);
}

int combine_block(uint16_t* dest, const uint16_t* const* terms, const unsigned* tops, unsigned low, unsigned end)
{
    return reference::combine_block(dest, terms, tops, low, end);
}

int join_block(uint16_t* sum, const uint16_t* from, unsigned low, unsigned top, unsigned end, bool subtract)
{
    return reference::join_block(sum, from, low, top, end, subtract);
}

int64_t carry_into_block(uint16_t* words, unsigned low, unsigned end, int64_t carry)
{
    return reference::carry_into_block(words, low, end, carry);
}

uint64_t sweep_first_word(DigitWords& digits, uint64_t multiplier)
{
    return reference::sweep_first_word(digits, multiplier);
}

uint64_t sweep_words(uint16_t* words, unsigned from, unsigned to, uint64_t multiplier, uint64_t carry)
{
    return reference::sweep_words(words, from, to, multiplier, carry);
}

int sweep_batch(uint16_t* words, unsigned low, unsigned high, uint64_t multiplier, uint16_t* starts,
                uint64_t* carries, int count)
{
    return reference::sweep_batch(words, low, high, multiplier, starts, carries, count);
}

// The baseline divides word by word, whatever the processor offers.
bool series_takes_lanes(Level&)
{
    return false;
}
