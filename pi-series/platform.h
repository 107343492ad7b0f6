// Everything in the fraction arithmetic that depends on the compiler or the
// processor: the limb view of the words, the carry steps, the wide product and
// division, the leading-zero count, and the hints to the optimizer. The other
// files of the arithmetic say only what they compute; this one says how the
// machine does it.
#ifndef PI_SERIES_PLATFORM_H
#define PI_SERIES_PLATFORM_H

#include <cstdint>
#include <cstring>

// On x86-64 a few steps use the processor's own instructions; the plain forms
// of them, for every other machine, can be chosen there too, to test them.
#if defined(__x86_64__) && !defined(PI_PORTABLE_ARITHMETIC)
#define PI_X86_64 1
#include <immintrin.h>
#endif

// On a little-endian machine four words in memory are a limb as they stand.
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the limb view of the words assumes a little-endian machine"
#endif

// A branch that is almost never taken.
#define PI_UNLIKELY(condition) __builtin_expect(!!(condition), 0)

// Unrolls the loop that follows n times.
#define PI_PRAGMA(text) _Pragma(#text)
#define PI_UNROLL(n) PI_PRAGMA(GCC unroll n)

namespace platform {

__extension__ typedef unsigned __int128 u128;

// The words stay 16 bits wide, but the loops read and write them as 64-bit
// limbs: limb j is words 4j to 4j+3, the lowest word in the lowest bits.
constexpr unsigned limb_words = 4;

inline uint64_t load_limb(const uint16_t* words)
{
    uint64_t limb;
    std::memcpy(&limb, words, sizeof limb);
    return limb;
}

inline void store_limb(uint16_t* words, uint64_t limb)
{
    std::memcpy(words, &limb, sizeof limb);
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
    u128 sum = u128{a} + b + carry;
    carry = static_cast<unsigned char>(sum >> 64);
    return static_cast<uint64_t>(sum);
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
    u128 difference = u128{a} - b - borrow;
    borrow = static_cast<unsigned char>(difference >> 64) & 1;
    return static_cast<uint64_t>(difference);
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
#else
    u128 product = u128{a} * b;
    low = static_cast<uint64_t>(product);
    return static_cast<uint64_t>(product >> 64);
#endif
}

// Returns the high limb of a * b + c and leaves the low one in low.
inline uint64_t multiply_add_limbs(uint64_t a, uint64_t b, uint64_t c, uint64_t& low)
{
    u128 product = u128{a} * b + c;
    low = static_cast<uint64_t>(product);
    return static_cast<uint64_t>(product >> 64);
}

// floor((high * 2^64 + low) / divisor), for high below divisor.
inline uint64_t divide_wide(uint64_t high, uint64_t low, uint64_t divisor)
{
    return static_cast<uint64_t>((u128{high} << 64 | low) / divisor);
}

// The number of zero bits above the top set bit of a non-zero value.
inline unsigned leading_zeros(uint64_t value)
{
    return static_cast<unsigned>(__builtin_clzll(value));
}

}  // namespace platform

#endif
