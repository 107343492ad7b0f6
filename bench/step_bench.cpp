// The bare steps of the kernels' arithmetic (steps/steps.h) on each level of
// the table that this build holds and this processor runs, the plain layer's
// at four and eight lanes. The context names the level that each program
// takes here, whose best over its chains is the floor that bench/compare-floor
// holds the program's whole runs to: "words" where pi-series takes its
// word-by-word engines, and "plain" where pi-spigot takes its scalar kernel,
// neither of which has a step here.
#include <benchmark/benchmark.h>

#include <array>

#include "series/lanes.h"
#include "spigot.h"
#include "steps/steps.h"

namespace {

// A level's benchmarks of both programs' steps.
struct LevelSteps {
    void (*series)();
    void (*spigot)();
};

// Each level's put at its level's place, whatever the order of the levels.
constexpr std::array<LevelSteps, level_count> steps_of_levels()
{
    std::array<LevelSteps, level_count> steps{};
#if PI_LEVEL_AVX512
    steps[level_avx512] = {register_series_steps_avx512, register_spigot_steps_avx512};
#endif
#if PI_LEVEL_AVX2
    steps[level_avx2] = {register_series_steps_avx2, register_spigot_steps_avx2};
#endif
#if PI_LEVEL_NEON
    steps[level_neon] = {register_series_steps_neon, register_spigot_steps_neon};
#endif
    steps[level_plain] = {register_series_steps_plain, register_spigot_steps_plain};
    return steps;
}

}  // namespace

int main(int argc, char** argv)
{
    Level series_level = level_plain;
    benchmark::AddCustomContext("series_level",
                                series_takes_lanes(series_level) ? level_table[series_level].name : "words");
    benchmark::AddCustomContext("spigot_level", level_table[spigot_fastest_level()].name);
    constexpr std::array<LevelSteps, level_count> steps = steps_of_levels();
    for (const LevelEntry& entry : level_table) {
        if (steps[entry.level].series != nullptr && level_runs(entry.level)) {
            steps[entry.level].series();
            steps[entry.level].spigot();
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
