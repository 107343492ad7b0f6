// The carry steps that the additions, subtractions and summed divisions share:
// a limb added or subtracted, and a carry or borrow that has left the words
// of the record added or subtracted and runs on up.
#ifndef PI_SERIES_FRACTION_CARRY_H
#define PI_SERIES_FRACTION_CARRY_H

#include <cstddef>
#include <cstdint>

#include "fraction/fraction.h"
#include "fraction/limb_platform.h"

// Adds (Sign 1) or subtracts (Sign -1) limb b and the carry or borrow.
template <int Sign>
inline uint64_t add_or_subtract_limbs(uint64_t a, uint64_t b, unsigned char& carry)
{
    return Sign > 0 ? limb_platform::add_with_carry(a, b, carry) : limb_platform::subtract_with_borrow(a, b, carry);
}

// Adds one to word i of dest and carries on up. A word at or above dest's
// length may hold a stale value: it counts as 0, becomes 1 and lengthens dest.
inline void carry_into(Fraction& dest, std::size_t i)
{
    for (; i < dest.length; ++i)
        if (++dest.words[i] != 0)
            return;
    dest.words[i] = 1;
    dest.length = static_cast<uint16_t>(i + 1);
}

// Takes one from word i of dest and borrows on up; dest holds more than that.
inline void borrow_from(Fraction& dest, std::size_t i)
{
    for (; dest.words[i] == 0; ++i)
        dest.words[i] = 0xffff;
    --dest.words[i];
}

#endif
