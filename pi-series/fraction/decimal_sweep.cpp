// The decimal sweep: a fraction times 10^4 or 10^16 in place, the integer part
// that the product pushes out of the top word handed back.
#include "fraction/fraction.h"

#include "fraction/blocks.h"

namespace {

// Replaces the fraction by the fraction part of it times multiplier and
// returns the integer part, for a multiplier of 10000 or 10000^4.
uint64_t multiply_out(DigitWords& digits, uint64_t multiplier)
{
    const unsigned start = digits.start;
    const uint64_t carry = sweep_first_word(digits, multiplier);
    return sweep_words(digits.words, start + 1, digits.end, multiplier, carry);
}

}  // namespace

uint16_t next_digit_group(DigitWords& digits)
{
    return static_cast<uint16_t>(multiply_out(digits, 10000));
}

uint64_t next_four_digit_groups(DigitWords& digits)
{
    return multiply_out(digits, 10000000000000000);
}
