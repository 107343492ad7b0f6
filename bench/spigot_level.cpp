// pi-spigot's choice of kernel for a benchmark build of one level of it
// (PI_BENCH_LEVEL, a Level): that level's kernel where it runs, the plain one
// elsewhere, so that bench/compare-spigot times each level's whole runs side
// by side.
#include "spigot.h"

Level spigot_fastest_level()
{
    return spigot_level_runs(PI_BENCH_LEVEL) ? PI_BENCH_LEVEL : level_plain;
}
