// The fraction operations, one word at a time: every product, quotient, sum and
// difference fits in 32 bits.
#include "reference_fraction.h"

#include <cassert>

namespace reference {

uint32_t fraction_divide(Fraction& f, uint16_t divisor, uint16_t high)
{
    assert(f.length >= 1 && divisor >= 1 && high < divisor);
    uint32_t remainder = high;
    // The remainder stays below the divisor, so the dividend fits in 32 bits and the quotient in
    // 16. Words {0, 1} by 5: 1 gives 0, remainder 1, then 65536 gives 13107, remainder 1, and the
    // length falls to 1.
    for (uint16_t i = f.length; i-- > 0;) {
        uint32_t dividend = remainder << 16 | f.words[i];
        f.words[i] = static_cast<uint16_t>(dividend / divisor);
        remainder = dividend % divisor;
    }
    // Only the top quotient is tested: with a divisor below 65536 a record whose
    // top word is non-zero cannot lose more than that word in one division.
    if (f.words[f.length - 1] == 0)
        --f.length;
    return remainder;
}

uint32_t fraction_divide_twice(Fraction& f, uint16_t divisor)
{
    // The remainder by the divisor's square is the second remainder times the divisor, plus the
    // first. 68 by 7 twice: 9 remainder 5, then 1 remainder 2, so 2 * 7 + 5 = 19.
    uint32_t low = reference::fraction_divide(f, divisor, 0);
    if (f.length == 0)
        return low;
    return reference::fraction_divide(f, divisor, 0) * divisor + low;
}

void fraction_add(Fraction& dest, const Fraction& src)
{
    assert(src.length >= 1 && src.length <= dest.length);
    uint32_t carry = 0;
    for (uint16_t i = 0; i < src.length; ++i) {
        uint32_t sum = uint32_t{dest.words[i]} + src.words[i] + carry;
        dest.words[i] = static_cast<uint16_t>(sum);
        carry = sum >> 16;
    }
    // A carry out of the top live word lengthens dest, so its storage needs room for one word
    // more.
    for (uint16_t i = src.length; carry != 0; ++i) {
        if (i >= dest.length) {
            // A word above the live ones may hold a stale value: it counts as 0.
            dest.words[i] = 1;
            dest.length = static_cast<uint16_t>(i + 1);
            carry = 0;
        } else {
            ++dest.words[i];
            carry = dest.words[i] == 0;
        }
    }
}

void fraction_subtract(Fraction& dest, const Fraction& src)
{
    assert(src.length >= 1 && src.length <= dest.length);
    uint32_t borrow = 0;
    for (uint16_t i = 0; i < src.length; ++i) {
        // Unsigned wrap-around sets bit 31 exactly when the true difference is negative: 0 - 1
        // stores 65535 and borrows 1.
        uint32_t difference = uint32_t{dest.words[i]} - src.words[i] - borrow;
        dest.words[i] = static_cast<uint16_t>(difference);
        borrow = difference >> 31;
    }
    // The length does not bound this loop: dest must be at least src, or the borrow runs past the
    // live words.
    for (uint16_t i = src.length; borrow != 0; ++i) {
        borrow = dest.words[i] == 0;
        --dest.words[i];
    }
}

void fraction_copy(Fraction& dest, const Fraction& src)
{
    dest.length = src.length;
    for (uint16_t i = 0; i < src.length; ++i)
        dest.words[i] = src.words[i];
}

void fraction_combine(Fraction& dest, const Fraction& a, const Fraction& b, const Fraction& c, const Fraction& d)
{
    // dest may be a but none of the others, which are read after this copy. Adding b first lets a
    // alone be smaller than c + d.
    reference::fraction_copy(dest, a);
    if (b.length != 0)
        reference::fraction_add(dest, b);
    if (c.length != 0)
        reference::fraction_subtract(dest, c);
    if (d.length != 0)
        reference::fraction_subtract(dest, d);
}

void fraction_divide_all(uint32_t* remainders, const Division* divisions, int count)
{
    for (int i = 0; i < count; ++i) {
        const Division& d = divisions[i];
        remainders[i] = d.twice ? reference::fraction_divide_twice(*d.f, d.divisor) : reference::fraction_divide(*d.f, d.divisor, d.high);
        // An empty quotient is skipped, as adding and subtracting require at least one word.
        if (d.sum != nullptr && d.f->length != 0) {
            if (d.subtract)
                reference::fraction_subtract(*d.sum, *d.f);
            else
                reference::fraction_add(*d.sum, *d.f);
        }
    }
}

uint16_t next_digit_group(DigitWords& digits)
{
    uint16_t start = digits.start;
    assert(start < digits.end);
    // The carry out of the top word is the group, at most 9999. A single word 0x8000 gives 5000 *
    // 65536: group 5000, word 0, start one up.
    uint32_t product = uint32_t{digits.words[start]} * 10000;
    if (static_cast<uint16_t>(product) == 0)
        ++digits.start;
    digits.words[start] = static_cast<uint16_t>(product);
    for (uint16_t i = start + 1; i < digits.end; ++i) {
        product = uint32_t{digits.words[i]} * 10000 + (product >> 16);
        digits.words[i] = static_cast<uint16_t>(product);
    }
    return static_cast<uint16_t>(product >> 16);
}

void next_four_digit_groups(DigitWords& digits, uint64_t* groups, int sweeps)
{
    for (int k = 0; k < sweeps; ++k) {
        groups[k] = 0;
        // The first group ends up highest: 1415, 9265, 3589, 7932 make 1415926535897932. Each of
        // the four calls needs start below end.
        for (int i = 0; i < 4; ++i)
            groups[k] = groups[k] * 10000 + reference::next_digit_group(digits);
    }
}

}  // namespace reference
