// The decimal sweep's steps: the start word, and words a limb at a time.
#include "fraction/blocks.h"

#include <cassert>
#include <cstddef>

#include "fraction/limb_platform.h"

namespace {


// Multiplies words[from, to) by multiplier one at a time, with carry coming
// in below them; returns the carry out of the top, below the multiplier.
uint64_t multiply_words(uint16_t* words, unsigned from, unsigned to, uint64_t multiplier, uint64_t carry)
{
    for (unsigned i = from; i < to; ++i) {
        uint64_t low;
        uint64_t high = limb_platform::multiply_add_limbs(words[i], multiplier, carry, low);
        words[i] = static_cast<uint16_t>(low);
        carry = low >> 16 | high << 48;
    }
    return carry;
}

}  // namespace

uint64_t sweep_first_word(DigitWords& digits, uint64_t multiplier)
{
    uint16_t* const words = digits.words;
    const unsigned start = digits.start;
    assert(start < digits.end);
    uint64_t low;
    uint64_t high = limb_platform::multiply_add_limbs(words[start], multiplier, 0, low);
    // 10000 = 16 * 625: every group pushes four more zero bits in at the bottom,
    // so once the start word turns zero no carry from below can reach it again.
    if (static_cast<uint16_t>(low) == 0)
        ++digits.start;
    words[start] = static_cast<uint16_t>(low);
    return low >> 16 | high << 48;
}

uint64_t sweep_words(uint16_t* words, unsigned from, unsigned to, uint64_t multiplier, uint64_t carry)
{
    assert(from <= to && carry < multiplier);
    // A limb at a time where whole limbs lie.
    unsigned first_limb = (from + limb_words - 1) / limb_words * limb_words;
    unsigned end_of_limbs = to / limb_words * limb_words;
    if (first_limb > end_of_limbs)
        first_limb = end_of_limbs = to;
    carry = multiply_words(words, from, first_limb, multiplier, carry);
    for (std::size_t i = first_limb; i < end_of_limbs; i += limb_words) {
        uint64_t limb;
        carry = limb_platform::multiply_add_limbs(limb_platform::load_limb(words + i), multiplier, carry, limb);
        limb_platform::store_limb(words + i, limb);
    }
    return multiply_words(words, end_of_limbs, to, multiplier, carry);
}
