// The records of a run of the series: the four series terms, the combined
// term of a pass, and total, the sum that ends as pi - 3.
#ifndef PI_SERIES_SERIES_FRACTIONS_H
#define PI_SERIES_SERIES_FRACTIONS_H

#include <cstdint>

#include "fraction/fraction.h"

// The series terms, of atan(1/28), atan(1/443), atan(1/1393) and atan(1/11018).
constexpr int series_terms = 4;

struct SeriesFractions {
    Fraction term[series_terms];  // term[0] is term1, and so on
    Fraction combined;
    Fraction total;
};

constexpr int series_fraction_count = series_terms + 2;

// The records in the order in which a run takes their arrays, and releases
// them backwards: term1 to term4, combined, total.
inline Fraction& series_fraction(SeriesFractions& fractions, int i)
{
    return i < series_terms ? fractions.term[i] : i == series_terms ? fractions.combined : fractions.total;
}

// The words that each record's array must hold for precision_words: a whole
// number of 64-byte lines, the words above precision_words zero.
constexpr unsigned series_array_words(uint16_t precision_words)
{
    return (precision_words + 31u) / 32u * 32u;
}

#endif
