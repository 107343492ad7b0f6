// Multi-word binary fractions: the fixed-point numbers pi-series computes with.
//
// A Fraction is a value in [0, 1) held in an array of 16-bit words, least
// significant first. Every array of a run has the same number P of words, and
// word i weighs 65536^(i - P). Only the words below `length` are live: they
// alone form the value, and the operations touch nothing above them (but for
// the one word a carry runs into). The record does not own its array.
//
// The operations are written in the style of a low-level bignum layer: the
// record written comes first, nothing is allocated, nothing can fail, and the
// preconditions are the caller's duty (checked by assertions in debug builds).
// Each contract says what the operation computes, then what it requires and
// returns.
#ifndef PI_SERIES_FRACTION_H
#define PI_SERIES_FRACTION_H

#include <cstdint>

struct Fraction {
    uint16_t* words;  // element 0 is the least significant word
    uint16_t length;  // live words, counted from index 0; 0 is the empty value
};

// Replaces the live words of f by floor((high * 65536^length + N) / divisor),
// N their integer; length falls by one when the top quotient word is 0.
// Requires length >= 1 and high < divisor. Returns the remainder it drops.
uint32_t fraction_divide(Fraction& f, uint16_t divisor, uint16_t high);

// Divides f by divisor twice, with high 0, as two fraction_divide calls would
// (the same words, the same length, each call skipped once f is empty).
// Requires length >= 1. Returns the remainder of the pair: N mod divisor^2.
uint32_t fraction_divide_twice(Fraction& f, uint16_t divisor);

// One division of fraction_divide_all, made by the makers below.
struct Division {
    Fraction* f;       // the record divided
    uint16_t divisor;
    uint16_t high;     // the integer part above f (a division once only)
    bool twice;        // by divisor twice, as fraction_divide_twice does
    Fraction* sum;     // a record that the quotient joins, or nullptr
    bool subtract;     // the quotient is taken from sum instead of added to it
};

// f by divisor once, with high above it, as fraction_divide does.
inline Division division_once(Fraction& f, uint16_t divisor, uint16_t high)
{
    return Division{&f, divisor, high, false, nullptr, false};
}

// f by divisor twice, as fraction_divide_twice does.
inline Division division_twice(Fraction& f, uint16_t divisor)
{
    return Division{&f, divisor, 0, true, nullptr, false};
}

// f by divisor once; then the quotient, unless it is empty, goes into sum as
// fraction_add (or, with subtract, fraction_subtract) would put it.
inline Division division_into_sum(Fraction& f, uint16_t divisor, Fraction& sum, bool subtract)
{
    return Division{&f, divisor, 0, false, &sum, subtract};
}

constexpr int fraction_divisions_at_most = 5;

// Does `count` divisions of distinct records side by side, each with the words
// and length it would give alone, and its remainder in remainders[i]. Requires
// 1 <= count <= fraction_divisions_at_most, and one sum at most, not divided.
void fraction_divide_all(uint32_t* remainders, const Division* divisions, int count);

// Adds src to dest. A carry out of dest's top live word enters the next word
// as if it held 0, makes it 1 and lengthens dest.
// Requires 1 <= src.length <= dest.length and a sum below 1.
void fraction_add(Fraction& dest, const Fraction& src);

// Subtracts src from dest; dest's length stays, even if its top words become 0.
// Requires 1 <= src.length <= dest.length and dest >= src.
void fraction_subtract(Fraction& dest, const Fraction& src);

// Gives dest the length and the live words of src; dest's words above that
// length keep what they held. Requires nothing more: src may be empty.
void fraction_copy(Fraction& dest, const Fraction& src);

// Sets dest to a + b - c - d with the words and length of fraction_copy(dest,
// a), then add b, subtract c, subtract d, each step with an empty record skipped.
// Requires a.length >= 1, the others no longer than a, not dest, and each step's.
void fraction_combine(Fraction& dest, const Fraction& a, const Fraction& b, const Fraction& c,
                      const Fraction& d);

// A fraction whose decimals are being taken: words[start, end) hold it, and
// every word below start is zero for good (the low words of the array).
struct DigitWords {
    uint16_t* words;
    uint16_t start;
    uint16_t end;
};

// Replaces the fraction by the fraction part of itself times 10000 and returns
// the integer part, 0 to 9999. Requires start < end; raises start by one when
// word start turns zero.
uint16_t next_digit_group(DigitWords& digits);

// `sweeps` times four next_digit_group calls, four in one sweep: times
// 10000^4, each sweep's four groups in groups[k], one integer below 10^16, the
// first group highest. The sweeps run side by side, each a limb behind the
// one before. Requires every sweep's start below end; each sweep raises start
// by one at most (the words below it are still zero).
void next_four_digit_groups(DigitWords& digits, uint64_t* groups, int sweeps);

#endif
