// The series on several threads: a wavefront of batches of passes.
#ifndef PI_SERIES_SERIES_WAVEFRONT_H
#define PI_SERIES_SERIES_WAVEFRONT_H

#include <cstddef>
#include <cstdint>

#include "series/fractions.h"
#include "series/replay.h"

// The bytes of run_wavefront's state, to be taken with the rest of a run's
// memory, aligned to 64 bytes.
std::size_t series_wavefront_bytes();

// The passes after the set-up as a wavefront on `threads` threads (1 and up),
// its state in `memory`, the records replayed into `replay` in pass order.
void run_wavefront(SeriesFractions& fractions, uint16_t precision_words, int threads, Replay& replay, void* memory);

#endif
