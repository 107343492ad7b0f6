// The series with a batch's passes as the lanes of vectors: a wavefront of
// batches over blocks of rows like the word-by-word engines', each batch's
// passes on a slant over a block, each pass's divisions, combined term and
// share of total at once. It runs on processors that offer the vectors, and
// gives the same total, drift and progress bytes as the other engines.
#ifndef PI_SERIES_SERIES_LANES_H
#define PI_SERIES_SERIES_LANES_H

#include <cstddef>
#include <cstdint>

#include "series/fractions.h"
#include "series/lanes_block.h"
#include "series/replay.h"

// Whether a run of the program takes the lanes, and on which level: the
// fastest that runs here. Defined in a file of its own, so that a baseline
// build of the program can say no, and one of a benchmark name its level.
bool series_takes_lanes(Level& level);

// The bytes of run_lanes' state for precision_words, to be taken with the
// rest of a run's memory, aligned to 64 bytes.
std::size_t lanes_bytes(uint16_t precision_words);

// The passes after the set-up as lanes on `threads` threads (1 and up), its
// state in `memory`, zero-filled; the records replayed into `replay` in pass
// order, on the kernel's `level`. Requires lanes_level_runs(level).
void run_lanes(Level level, SeriesFractions& fractions, uint16_t precision_words, int threads, Replay& replay,
               void* memory);

#endif
