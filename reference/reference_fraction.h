// The fraction operations done the straightforward way, one 16-bit word at a
// time with one hardware division per word: the oracle that the program's
// fast operations are tested and measured against. Same contracts as fraction.h;
// fraction_divide_all does its divisions one after the other (and adds a
// quotient to its sum after its division), fraction_combine
// its steps, and next_four_digit_groups takes four single groups.
#ifndef REFERENCE_REFERENCE_FRACTION_H
#define REFERENCE_REFERENCE_FRACTION_H

#include <cstdint>

#include "fraction.h"

namespace reference {

uint32_t fraction_divide(Fraction& f, uint16_t divisor, uint16_t high);
uint32_t fraction_divide_twice(Fraction& f, uint16_t divisor);
void fraction_add(Fraction& dest, const Fraction& src);
void fraction_subtract(Fraction& dest, const Fraction& src);
void fraction_copy(Fraction& dest, const Fraction& src);
void fraction_combine(Fraction& dest, const Fraction& a, const Fraction& b, const Fraction& c, const Fraction& d);
void fraction_divide_all(uint32_t* remainders, const Division* divisions, int count);
uint16_t next_digit_group(DigitWords& digits);
uint64_t next_four_digit_groups(DigitWords& digits);

}  // namespace reference

#endif
