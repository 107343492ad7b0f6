// Addition, subtraction and copy of fractions: limbs by rounds, so that the
// carry stays in the processor's flag, then single limbs, then words.
#include "fraction/fraction.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#include "fraction/carry.h"
#include "fraction/blocks.h"
#include "fraction/limb_platform.h"

namespace {

using limb_platform::load_limb;
using limb_platform::store_limb;

// The limbs that the additions and subtractions take per round of their loops.
constexpr unsigned round_limbs = 8;

// Adds src to dest (Sign 1) or subtracts it (Sign -1).
template <int Sign>
void add_or_subtract(Fraction& dest, const Fraction& src)
{
    assert(src.length >= 1 && src.length <= dest.length);
    // The lengths are read once: a store to the words could be one to them.
    const std::size_t length = src.length;
    uint16_t* const to = dest.words;
    const uint16_t* const from = src.words;
    std::size_t i = 0;
    unsigned char carry = 0;
    for (; i + round_limbs * limb_words <= length; i += round_limbs * limb_words) {
        PI_UNROLL(8)
        for (std::size_t j = i; j < i + round_limbs * limb_words; j += limb_words)
            store_limb(to + j, add_or_subtract_limbs<Sign>(load_limb(to + j), load_limb(from + j), carry));
    }
    for (; i + limb_words <= length; i += limb_words)
        store_limb(to + i, add_or_subtract_limbs<Sign>(load_limb(to + i), load_limb(from + i), carry));
    for (; i < length; ++i) {
        uint32_t word = Sign > 0 ? uint32_t{to[i]} + from[i] + carry : uint32_t{to[i]} - from[i] - carry;
        to[i] = static_cast<uint16_t>(word);
        carry = static_cast<unsigned char>(Sign > 0 ? word >> 16 : word >> 31);
    }
    if (carry != 0)
        Sign > 0 ? carry_into(dest, i) : borrow_from(dest, i);
}

}  // namespace

void fraction_add(Fraction& dest, const Fraction& src)
{
    add_or_subtract<1>(dest, src);
}

void fraction_subtract(Fraction& dest, const Fraction& src)
{
    add_or_subtract<-1>(dest, src);
}

void fraction_copy(Fraction& dest, const Fraction& src)
{
    dest.length = src.length;
    std::memcpy(dest.words, src.words, src.length * sizeof(uint16_t));
}
