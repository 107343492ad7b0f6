// The bare steps of the kernels' arithmetic (steps/steps.h) on each level
// that this build holds and this processor runs, and on the plain layer. The
// context names the level that each program takes here, whose best over its
// chains is the floor that bench/compare-floor holds the program's whole runs
// to: "words" where pi-series takes the word-by-word engines, "scalar" where
// pi-spigot takes its scalar kernel, neither of which is here.
#include <benchmark/benchmark.h>

#include "series/lanes.h"
#include "spigot.h"
#include "steps/steps.h"

int main(int argc, char** argv)
{
    LaneLevel level = lane_level_avx2;
    benchmark::AddCustomContext("series_level", series_takes_lanes(level) ? lane_level_name(level) : "words");
    benchmark::AddCustomContext("spigot_level", spigot_kernel_name(spigot_fastest_kernel()));
#if defined(PI_SERIES_LANES_AVX2)
    if (lane_level_runs(lane_level_avx2))
        register_series_steps_avx2();
#endif
#if defined(PI_SERIES_LANES_AVX512)
    if (lane_level_runs(lane_level_avx512))
        register_series_steps_avx512();
#endif
#if defined(PI_SERIES_LANES_NEON)
    if (lane_level_runs(lane_level_neon))
        register_series_steps_neon();
#endif
    register_series_steps_plain();
#if defined(PI_SPIGOT_AVX2)
    if (spigot_kernel_runs(spigot_kernel_avx2))
        register_spigot_steps_avx2();
#endif
#if defined(PI_SPIGOT_AVX512)
    if (spigot_kernel_runs(spigot_kernel_avx512))
        register_spigot_steps_avx512();
#endif
#if defined(PI_SPIGOT_NEON)
    if (spigot_kernel_runs(spigot_kernel_neon))
        register_spigot_steps_neon();
#endif
    register_spigot_steps_plain();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
