// The arctangent series that give pi - 3 to a chosen number of 16-bit words.
#ifndef PI_SERIES_SERIES_SERIES_H
#define PI_SERIES_SERIES_SERIES_H

#include <cstddef>
#include <cstdint>

#include "series/fractions.h"

// The threads that pay for a run of precision_words words on this machine.
int series_threads(uint16_t precision_words);

// The bytes of state that sum_series needs for precision_words on `threads`
// threads, to be taken with the rest of a run's memory, aligned to 64 bytes
// and zero-filled: 0 for the passes one after the other.
std::size_t series_memory_bytes(uint16_t precision_words, int threads);

// Sums pi = 88 atan(1/28) + 8 atan(1/443) - 20 atan(1/1393) - 40 atan(1/11018)
// into total, less its integer part 3, drawing a progress line on stderr once
// per pass, on `threads` threads (1: the calling thread alone), its state in
// `memory`. The same total, drift and progress
// bytes whatever the count. Every record needs a zero-filled array of
// series_array_words(precision_words) words.
// Returns how far total lies below the exact sum of the terms it took, in
// units of its last word (negative when above).
double sum_series(SeriesFractions& fractions, uint16_t precision_words, int threads, void* memory);

#endif
