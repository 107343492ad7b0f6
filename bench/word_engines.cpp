// pi-series' choice of engine for pi-series-words: the word-by-word engines on
// every processor, so that bench/compare-runs times each level's whole runs.
#include "series/lanes.h"

bool series_takes_lanes(Level&)
{
    return false;
}
