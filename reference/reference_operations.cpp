// The program's fraction operations, served by the straightforward ones: linked
// into a program in place of the fast arithmetic: pi-series-reference, the
// baseline that the benchmarks measure pi-series against, and the series dump
// that the tests compare with the fast one.
#include "reference_fraction.h"

uint32_t fraction_divide(Fraction& f, uint16_t divisor, uint16_t high)
{
    return reference::fraction_divide(f, divisor, high);
}

uint32_t fraction_divide_twice(Fraction& f, uint16_t divisor)
{
    return reference::fraction_divide_twice(f, divisor);
}

void fraction_divide_all(uint32_t* remainders, const Division* divisions, int count)
{
    reference::fraction_divide_all(remainders, divisions, count);
}

void fraction_add(Fraction& dest, const Fraction& src)
{
    reference::fraction_add(dest, src);
}

void fraction_subtract(Fraction& dest, const Fraction& src)
{
    reference::fraction_subtract(dest, src);
}

void fraction_copy(Fraction& dest, const Fraction& src)
{
    reference::fraction_copy(dest, src);
}

void fraction_combine(Fraction& dest, const Fraction& a, const Fraction& b, const Fraction& c, const Fraction& d)
{
    reference::fraction_combine(dest, a, b, c, d);
}

uint16_t next_digit_group(DigitWords& digits)
{
    return reference::next_digit_group(digits);
}

uint64_t next_four_digit_groups(DigitWords& digits)
{
    return reference::next_four_digit_groups(digits);
}
