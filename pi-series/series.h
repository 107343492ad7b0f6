// The arctangent series that give pi - 3 to a chosen number of 16-bit words.
#ifndef PI_SERIES_SERIES_H
#define PI_SERIES_SERIES_H

#include <cstdint>

#include "fraction.h"

// Sums pi = 88 atan(1/28) + 8 atan(1/443) - 20 atan(1/1393) - 40 atan(1/11018)
// into total, less its integer part 3, drawing a progress line on stderr once
// per pass. All six records need zero-filled arrays of precision_words words.
// Returns how far total lies below the exact sum of the terms it took, in
// units of its last word (negative when above).
double sum_series(Fraction& term1, Fraction& term2, Fraction& term3, Fraction& term4,
                  Fraction& combined, Fraction& total, uint16_t precision_words);

#endif
