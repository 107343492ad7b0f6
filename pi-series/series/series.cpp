// The choice of engine: the lanes where the processor runs them, else the
// passes one after the other, or as a wavefront on several threads, all
// replayed in pass order into the same drift and progress line.
#include "series/series.h"

#include <algorithm>

#include "parallel.h"
#include "series/in_turn.h"
#include "series/lanes.h"
#include "series/replay.h"
#include "series/wavefront.h"
#include "tuning.h"

int series_threads(uint16_t precision_words)
{
    Level level;
    const bool lanes = series_takes_lanes(level);
    if (precision_words < (lanes ? PI_SERIES_LANE_THREADS_FROM_WORDS : PI_SERIES_THREADS_FROM_WORDS))
        return 1;
    const int paying = precision_words / (lanes ? PI_SERIES_LANE_WORDS_A_THREAD : PI_SERIES_WORDS_A_THREAD);
    return std::min({usable_processors(), paying, PI_SERIES_THREADS_AT_MOST});
}

std::size_t series_memory_bytes(uint16_t precision_words, int threads)
{
    Level level;
    if (series_takes_lanes(level))
        return lanes_bytes(precision_words);
    return threads > 1 ? series_wavefront_bytes() : 0;
}

double sum_series(SeriesFractions& fractions, uint16_t precision_words, int threads, void* memory)
{
    Replay replay = set_up_series(fractions, precision_words);
    Level level;
    if (series_takes_lanes(level))
        run_lanes(level, fractions, precision_words, threads, replay, memory);
    else if (threads > 1)
        run_wavefront(fractions, precision_words, threads, replay, memory);
    else
        run_passes_in_turn(fractions, replay);
    return replay.drift;
}
