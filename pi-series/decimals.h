// Decimal output of the binary fraction that the series leaves in total.
#ifndef PI_SERIES_DECIMALS_H
#define PI_SERIES_DECIMALS_H

#include <cstdint>

#include "fraction.h"

// Replaces total by the fraction part of total * 10000 and returns the integer
// part, 0 to 9999. total.length is the start index here, not a length: the
// words below it are zero for good, and it rises by one when word s turns zero.
uint16_t next_digit_group(Fraction& total, uint16_t precision_words);

// Writes "3." and the first `decimals` decimals of total to stdout, truncated,
// with no line end. total (of precision_words words) is used up.
void print_decimals(Fraction& total, uint16_t precision_words, int32_t decimals);

#endif
