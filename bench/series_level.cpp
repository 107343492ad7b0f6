// pi-series' choice of engine for a benchmark build of one level of the
// lanes (PI_BENCH_LEVEL, a Level): that level where it runs, so that
// bench/compare-runs times each level's whole runs side by side; the
// word-by-word engines where it does not.
#include "series/lanes.h"

bool series_takes_lanes(Level& level)
{
    level = PI_BENCH_LEVEL;
    return lanes_level_runs(level);
}
