// The series on several threads: a wavefront of batches of passes.
#ifndef PI_SERIES_SERIES_WAVEFRONT_H
#define PI_SERIES_SERIES_WAVEFRONT_H

#include <cstdint>

#include "series/fractions.h"
#include "series/replay.h"
#include "tuning.h"

// The threads of a wavefront at the most.
constexpr int wavefront_threads_at_most = PI_SERIES_THREADS_AT_MOST;

// The passes after the set-up as a wavefront on `threads` threads (1 and up),
// the records replayed into `replay` in pass order while the threads run.
// Returns false, with nothing done, when its own state cannot be had.
bool run_wavefront(SeriesFractions& fractions, uint16_t precision_words, int threads, Replay& replay);

#endif
