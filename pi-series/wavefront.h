// The series on several threads: a wavefront of batches of passes.
#ifndef PI_SERIES_WAVEFRONT_H
#define PI_SERIES_WAVEFRONT_H

#include <cstdint>

#include "passes.h"
#include "series.h"

// sum_series on `threads` threads: 1 runs the passes one after the other on
// the calling thread, more the wavefront. The same total, drift and progress
// bytes whatever the count.
double sum_series_on(SeriesFractions& fractions, uint16_t precision_words, int threads);

// The threads that pay for a series of precision_words words on this machine.
int series_threads(uint16_t precision_words);

// The passes after the set-up as a wavefront on `threads` threads (1 and up),
// the records replayed into `replay` in pass order while the threads run.
// Returns false, with nothing done, when its own state cannot be had.
bool run_wavefront(SeriesFractions& fractions, uint16_t precision_words, int threads, Replay& replay);

#endif
