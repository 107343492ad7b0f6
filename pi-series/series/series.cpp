// The choice of engine: the passes one after the other, or as a wavefront on
// several threads, both replayed in pass order into the same drift and
// progress line.
#include "series/series.h"

#include <algorithm>

#include "parallel.h"
#include "series/in_turn.h"
#include "series/replay.h"
#include "series/wavefront.h"
#include "tuning.h"

int series_threads(uint16_t precision_words)
{
    if (precision_words < PI_SERIES_THREADS_FROM_WORDS)
        return 1;
    return std::min(usable_processors(), wavefront_threads_at_most);
}

double sum_series(SeriesFractions& fractions, uint16_t precision_words, int threads)
{
    Replay replay = set_up_series(fractions, precision_words);
    // Without the wavefront's state, the passes go one after the other.
    if (threads <= 1 || !run_wavefront(fractions, precision_words, threads, replay))
        run_passes_in_turn(fractions, replay);
    return replay.drift;
}
