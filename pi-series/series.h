// The arctangent series that give pi - 3 to a chosen number of 16-bit words.
#ifndef PI_SERIES_SERIES_H
#define PI_SERIES_SERIES_H

#include <cstdint>

#include "fraction.h"

// The records of a run: the four series terms, the combined term of a pass,
// and total, the sum that ends as pi - 3.
struct SeriesFractions {
    Fraction term1;
    Fraction term2;
    Fraction term3;
    Fraction term4;
    Fraction combined;
    Fraction total;
};

// The order in which a run takes the records' arrays, and releases them backwards.
constexpr Fraction SeriesFractions::*const series_fraction_order[] = {
    &SeriesFractions::term1, &SeriesFractions::term2,    &SeriesFractions::term3,
    &SeriesFractions::term4, &SeriesFractions::combined, &SeriesFractions::total,
};
constexpr int series_fraction_count = sizeof series_fraction_order / sizeof series_fraction_order[0];

// The words that each record's array must hold for precision_words: a whole
// number of 64-byte lines, the words above precision_words zero.
constexpr unsigned series_array_words(uint16_t precision_words)
{
    return (precision_words + 31u) / 32u * 32u;
}

// Sums pi = 88 atan(1/28) + 8 atan(1/443) - 20 atan(1/1393) - 40 atan(1/11018)
// into total, less its integer part 3, drawing a progress line on stderr once
// per pass, on as many threads as pay. Every record needs a zero-filled array
// of series_array_words(precision_words) words.
// Returns how far total lies below the exact sum of the terms it took, in
// units of its last word (negative when above).
double sum_series(SeriesFractions& fractions, uint16_t precision_words);

#endif
