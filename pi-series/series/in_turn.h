// The passes of the series one after the other, on the calling thread.
#ifndef PI_SERIES_SERIES_IN_TURN_H
#define PI_SERIES_SERIES_IN_TURN_H

#include "series/fractions.h"
#include "series/replay.h"

// Runs the passes after the set-up until the series ends, each replayed into
// `replay` and its progress line written as soon as its record is complete.
void run_passes_in_turn(SeriesFractions& fractions, Replay& replay);

#endif
