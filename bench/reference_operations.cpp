// The program's fraction operations, served by the straightforward ones: linked
// into pi-series-reference in place of the fast module, as the baseline that
// the benchmarks measure pi-series against.
#include "reference_fraction.h"

uint32_t fraction_divide(Fraction& f, uint16_t divisor, uint16_t high)
{
    return reference::fraction_divide(f, divisor, high);
}

uint32_t fraction_divide_twice(Fraction& f, uint16_t divisor)
{
    return reference::fraction_divide_twice(f, divisor);
}

void fraction_divide_all(Division* divisions, int count)
{
    reference::fraction_divide_all(divisions, count);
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

uint16_t next_digit_group(Fraction& total, uint16_t precision_words)
{
    return reference::next_digit_group(total, precision_words);
}

uint64_t next_four_digit_groups(Fraction& total, uint16_t precision_words)
{
    return reference::next_four_digit_groups(total, precision_words);
}
