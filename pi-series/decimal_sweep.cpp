// The decimal sweep: a fraction times 10^4 or 10^16 in place, the integer part
// that the product pushes out of the top word handed back.
#include "fraction.h"

#include <cassert>
#include <cstddef>

#include "platform.h"

namespace {

using platform::limb_words;

// Multiplies words[from, to) by multiplier with carry coming in below them;
// returns the carry out of the top, below the multiplier.
uint64_t multiply_words(uint16_t* words, unsigned from, unsigned to, uint64_t multiplier, uint64_t carry)
{
    for (unsigned i = from; i < to; ++i) {
        uint64_t low;
        uint64_t high = platform::multiply_add_limbs(words[i], multiplier, carry, low);
        words[i] = static_cast<uint16_t>(low);
        carry = low >> 16 | high << 48;
    }
    return carry;
}

// Replaces the fraction by the fraction part of it times multiplier and
// returns the integer part, for a multiplier of 10000 or 10000^4; the start
// index rises by one when its word turns zero.
uint64_t multiply_out(DigitWords& digits, uint64_t multiplier)
{
    uint16_t* const words = digits.words;
    const unsigned start = digits.start;
    const unsigned end = digits.end;
    assert(start < end);
    uint64_t low;
    uint64_t high = platform::multiply_add_limbs(words[start], multiplier, 0, low);
    // 10000 = 16 * 625: every group pushes four more zero bits in at the bottom,
    // so once the start word turns zero no carry from below can reach it again.
    if (static_cast<uint16_t>(low) == 0)
        ++digits.start;
    words[start] = static_cast<uint16_t>(low);
    // The words above, a limb at a time where whole limbs lie.
    unsigned first_limb = (start + limb_words) / limb_words * limb_words;
    unsigned end_of_limbs = end / limb_words * limb_words;
    if (first_limb > end_of_limbs)
        first_limb = end_of_limbs = end;
    uint64_t carry = multiply_words(words, start + 1, first_limb, multiplier, low >> 16 | high << 48);
    for (std::size_t i = first_limb; i < end_of_limbs; i += limb_words) {
        uint64_t limb;
        carry = platform::multiply_add_limbs(platform::load_limb(words + i), multiplier, carry, limb);
        platform::store_limb(words + i, limb);
    }
    return multiply_words(words, end_of_limbs, end, multiplier, carry);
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
