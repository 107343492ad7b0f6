// The decimal sweep in pieces, for an engine that sweeps a block of words at a time.
#ifndef PI_SERIES_DECIMAL_SWEEP_H
#define PI_SERIES_DECIMAL_SWEEP_H

#include <cstdint>

#include "fraction.h"

// The first step of a sweep: word start times multiplier keeps its low 16
// bits, and the start index rises by one when they are 0. Requires start < end.
// Returns the carry into the word above.
uint64_t sweep_first_word(DigitWords& digits, uint64_t multiplier);

// Multiplies words [from, to) by multiplier, with carry coming in below them.
// Requires from <= to and carry below the multiplier. Returns the carry out of the top, below the multiplier.
uint64_t sweep_words(uint16_t* words, unsigned from, unsigned to, uint64_t multiplier, uint64_t carry);

#endif
