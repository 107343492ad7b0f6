// Division of a limb by an invariant divisor through its reciprocal: two
// multiplications in place of a hardware division (Moller and Granlund,
// "Improved division by invariant integers", 2011).
#ifndef PI_SERIES_FRACTION_RECIPROCAL_H
#define PI_SERIES_FRACTION_RECIPROCAL_H

#include <cassert>
#include <cstdint>

#include "fraction/blocks.h"
#include "fraction/limb_platform.h"

// The shifted divisor and its reciprocal. Requires 1 <= value < 2^32.
inline Divisor prepare_divisor(uint32_t value)
{
    assert(value >= 1);
    unsigned shift = limb_platform::leading_zeros(value);
    uint64_t normal = uint64_t{value} << shift;
    return Divisor{shift, normal, limb_platform::divide_wide(~normal, ~uint64_t{0}, normal)};
}

// Divides high * 2^64 + low by d.normal, for high below it: returns the
// quotient and leaves the remainder in high.
inline uint64_t divide_limb(uint64_t& high, uint64_t low, const Divisor& d)
{
    uint64_t product_low;
    uint64_t product_high = limb_platform::multiply_limbs(d.inverse, high, product_low);
    uint64_t fraction = product_low + low;
    uint64_t quotient = product_high + high + 1 + (fraction < low);
    uint64_t remainder = low - quotient * d.normal;
    // The estimate is one too high about half the time: mend it without a branch.
    bool too_high = remainder > fraction;
    quotient -= too_high;
    remainder = too_high ? remainder + d.normal : remainder;
    if (PI_UNLIKELY(remainder >= d.normal)) {
        ++quotient;
        remainder -= d.normal;
    }
    high = remainder;
    return quotient;
}

#endif
