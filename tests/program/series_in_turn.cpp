// The series of pi-series-in-turn, the program on the passes one after the
// other, on the calling thread, whatever the processor and its processors
// offer: the progress display that the program's is compared with, byte for
// byte. Linked in place of series.cpp's choice of engine.
#include "series/in_turn.h"
#include "series/replay.h"
#include "series/series.h"

int series_threads(uint16_t)
{
    return 1;
}

std::size_t series_memory_bytes(uint16_t, int)
{
    return 0;
}

double sum_series(SeriesFractions& fractions, uint16_t precision_words, int, void*)
{
    Replay replay = set_up_series(fractions, precision_words);
    run_passes_in_turn(fractions, replay);
    return replay.drift;
}
