// Everything in the fraction arithmetic that depends on the compiler or the
// processor: the limb view of the words, the carry steps, the wide product and
// division, the leading-zero count, and the hints to the optimizer. The other
// files of the arithmetic say only what they compute; this one says how the
// machine does it.
//
// Each primitive has a form in standard C++17, right on any machine and byte
// order, and a faster one where a feature check finds the compiler's or the
// processor's own. PI_PORTABLE_ARITHMETIC takes the standard forms everywhere,
// to test them.
#ifndef PI_SERIES_FRACTION_LIMB_PLATFORM_H
#define PI_SERIES_FRACTION_LIMB_PLATFORM_H

#include <cstdint>

#if !defined(PI_PORTABLE_ARITHMETIC)
#if defined(__SIZEOF_INT128__)
#define PI_HAVE_INT128 1
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define PI_LITTLE_ENDIAN 1
#include <cstring>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define PI_X86_64 1
#include <immintrin.h>
#endif
#endif

// A branch that is almost never taken.
#if !defined(PI_PORTABLE_ARITHMETIC) && defined(__GNUC__)
#define PI_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
#else
#define PI_UNLIKELY(condition) (condition)
#endif

// Unrolls the loop that follows n times.
#if !defined(PI_PORTABLE_ARITHMETIC) && defined(__GNUC__) && !defined(__clang__)
#define PI_PRAGMA(text) _Pragma(#text)
#define PI_UNROLL(n) PI_PRAGMA(GCC unroll n)
#else
#define PI_UNROLL(n)
#endif

namespace limb_platform {

#if defined(PI_HAVE_INT128)
__extension__ typedef unsigned __int128 u128;
#endif

// The words stay 16 bits wide, but the loops read and write them as 64-bit
// limbs: limb j is words 4j to 4j+3, the lowest word in the lowest bits. Built
// by shifts, the view is right on any byte order. On a little-endian machine
// four words in memory are a limb as they stand, and one copy of them is a
// whole run 5 % faster than the shifts, which the compiler does not always
// merge into one load.

inline uint64_t load_limb(const uint16_t* words)
{
#if defined(PI_LITTLE_ENDIAN)
    uint64_t limb;
    std::memcpy(&limb, words, sizeof limb);
    return limb;
#else
    return uint64_t{words[0]} | uint64_t{words[1]} << 16 | uint64_t{words[2]} << 32 | uint64_t{words[3]} << 48;
#endif
}

inline void store_limb(uint16_t* words, uint64_t limb)
{
#if defined(PI_LITTLE_ENDIAN)
    std::memcpy(words, &limb, sizeof limb);
#else
    words[0] = static_cast<uint16_t>(limb);
    words[1] = static_cast<uint16_t>(limb >> 16);
    words[2] = static_cast<uint16_t>(limb >> 32);
    words[3] = static_cast<uint16_t>(limb >> 48);
#endif
}

// Adds two limbs and the carry (0 or 1); returns the sum and leaves the carry out.
inline uint64_t add_with_carry(uint64_t a, uint64_t b, unsigned char& carry)
{
#if defined(PI_X86_64)
    // The processor's add-with-carry: the carry stays in its flag from one
    // limb to the next in the unrolled loops.
    unsigned long long sum;
    carry = _addcarry_u64(carry, a, b, &sum);
    return sum;
#else
    uint64_t sum = a + b;
    unsigned char out = sum < a;
    sum += carry;
    carry = static_cast<unsigned char>(out | (sum < carry));
    return sum;
#endif
}

// Subtracts b and the borrow (0 or 1) from a; returns the difference and
// leaves the borrow out.
inline uint64_t subtract_with_borrow(uint64_t a, uint64_t b, unsigned char& borrow)
{
#if defined(PI_X86_64)
    unsigned long long difference;
    borrow = _subborrow_u64(borrow, a, b, &difference);
    return difference;
#else
    uint64_t difference = a - b;
    unsigned char out = a < b;
    unsigned char under = difference < borrow;
    difference -= borrow;
    borrow = static_cast<unsigned char>(out | under);
    return difference;
#endif
}

// Returns the high limb of a * b and leaves the low one in low.
inline uint64_t multiply_limbs(uint64_t a, uint64_t b, uint64_t& low)
{
#if defined(PI_X86_64)
    // GCC keeps a 128-bit product in memory between its halves when the
    // division loops run out of registers; one instruction it cannot split.
    uint64_t high;
    __asm__("mulq %3" : "=a"(low), "=d"(high) : "%0"(a), "rm"(b) : "cc");
    return high;
#elif defined(PI_HAVE_INT128)
    u128 product = u128{a} * b;
    low = static_cast<uint64_t>(product);
    return static_cast<uint64_t>(product >> 64);
#else
    // Four products of 32-bit halves; the middle ones overlap the others.
    const uint64_t a_low = a & 0xffffffff, a_high = a >> 32;
    const uint64_t b_low = b & 0xffffffff, b_high = b >> 32;
    const uint64_t low_low = a_low * b_low;
    const uint64_t high_low = a_high * b_low;
    const uint64_t low_high = a_low * b_high;
    const uint64_t middle = (low_low >> 32) + (high_low & 0xffffffff) + (low_high & 0xffffffff);
    low = (middle << 32) | (low_low & 0xffffffff);
    return a_high * b_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32);
#endif
}

// Returns the high limb of a * b + c and leaves the low one in low.
inline uint64_t multiply_add_limbs(uint64_t a, uint64_t b, uint64_t c, uint64_t& low)
{
#if defined(PI_HAVE_INT128) && !defined(PI_X86_64)
    // Not on x86-64, where GCC keeps the 128-bit sum in memory when four
    // decimal sweeps run side by side, a store and a load in each carry's
    // chain: the one instruction of multiply_limbs, then an add and an
    // add-with-carry, take 0.66 of its time there (bench/fraction_bench, 16
    // sweeps at a time: 105 ps a word a sweep against 160).
    u128 product = u128{a} * b + c;
    low = static_cast<uint64_t>(product);
    return static_cast<uint64_t>(product >> 64);
#else
    uint64_t high = multiply_limbs(a, b, low);
    low += c;
    return high + (low < c);
#endif
}

// floor((high * 2^64 + low) / divisor), for high below divisor.
inline uint64_t divide_wide(uint64_t high, uint64_t low, uint64_t divisor)
{
#if defined(PI_HAVE_INT128)
    return static_cast<uint64_t>((u128{high} << 64 | low) / divisor);
#else
    // A bit at a time: it runs once per division of a whole fraction, to make
    // the reciprocal. The remainder stays below the divisor, so a bit shifted
    // out of its top means that the divisor goes in.
    for (int bit = 0; bit < 64; ++bit) {
        const bool out = (high >> 63) != 0;
        high = high << 1 | low >> 63;
        low <<= 1;
        if (out || high >= divisor) {
            high -= divisor;
            low |= 1;
        }
    }
    return low;
#endif
}

// The number of zero bits above the top set bit of a non-zero value.
inline unsigned leading_zeros(uint64_t value)
{
#if !defined(PI_PORTABLE_ARITHMETIC) && defined(__GNUC__)
    return static_cast<unsigned>(__builtin_clzll(value));
#else
    unsigned zeros = 0;
    for (unsigned step = 32; step != 0; step /= 2) {
        if (value >> (64 - step) == 0) {
            zeros += step;
            value <<= step;
        }
    }
    return zeros;
#endif
}

}  // namespace limb_platform

#endif
