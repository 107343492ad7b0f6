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

// A division for fraction_divide_all: f by divisor, once with high above f as
// fraction_divide does, or twice as fraction_divide_twice does (high then 0).
// A division once may name a sum, a record of its own: the quotient is then
// added to it, or subtracted, as fraction_add or fraction_subtract would, unless
// f comes out empty.
struct Division {
    Fraction* f;
    uint16_t divisor;
    uint16_t high;
    bool twice;
    uint32_t remainder;  // the result of the division
    Fraction* sum = nullptr;
    bool subtract = false;
};

constexpr int fraction_divisions_at_most = 5;

// Does 1 to fraction_divisions_at_most divisions of distinct records side by
// side, each with the words, length and remainder that it would have alone;
// at most one of them names a sum.
void fraction_divide_all(Division* divisions, int count);

// Adds src to dest. A carry out of dest's top live word enters the next word
// as if it held 0, makes it 1 and lengthens dest. Requires 1 <= src.length <=
// dest.length and a sum below 1.
void fraction_add(Fraction& dest, const Fraction& src);

// Subtracts src from dest; dest's length stays, even if its top words become 0.
// Requires 1 <= src.length <= dest.length and dest >= src.
void fraction_subtract(Fraction& dest, const Fraction& src);

// Sets dest to a + b - c - d, with the words and the length that
// fraction_copy(dest, a), fraction_add(dest, b), fraction_subtract(dest, c)
// and fraction_subtract(dest, d) give, the steps with an empty record skipped.
// Requires a.length >= 1, the others no longer than a and distinct from dest,
// and the preconditions of each step.
void fraction_combine(Fraction& dest, const Fraction& a, const Fraction& b, const Fraction& c,
                      const Fraction& d);

// Gives dest the length and the live words of src; dest's words above that
// length keep what they held.
void fraction_copy(Fraction& dest, const Fraction& src);

// Replaces total by the fraction part of total * 10000 and returns the integer
// part, 0 to 9999. total.length is the start index here, not a length: the
// words below it are zero for good, and it rises by one when word s turns zero.
uint16_t next_digit_group(Fraction& total, uint16_t precision_words);

// Four next_digit_group calls in one sweep over the words: total becomes the
// fraction part of total * 10000^4, and the four groups come back as one
// integer below 10^16, the first group highest. The start index rises by one
// (four calls could raise it by up to four).
uint64_t next_four_digit_groups(Fraction& total, uint16_t precision_words);

#endif
