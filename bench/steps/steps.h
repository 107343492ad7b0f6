// The bare steps of the kernels' arithmetic, each level's alone: the series'
// division step (divide, pi-series/series/lanes_generic.h) and the spigot's
// cell step (step, pi-spigot/sweep_generic.h), each on 1 to
// step_chains_at_most chains of vectors side by side, every chain's steps
// one after the other. The best of a level over its chains is that level's
// floor: the least time a lane's step takes when nothing else is to be done.
#ifndef PI_BENCH_STEPS_STEPS_H
#define PI_BENCH_STEPS_STEPS_H

#include <benchmark/benchmark.h>

#include <string>

#include "levels.h"

// Chains enough to hide the step's latency many times over: past six or so,
// AVX2's 16 registers no longer hold them all, and they spill.
constexpr int step_chains_at_most = 16;

// The steps of each chain in an iteration: enough that the loop's own
// bookkeeping and the stores that keep the chains' values alive weigh
// nothing beside them.
constexpr int steps_an_iteration = 256;

// An odd divisor from the middle of a run: the series' pass 15000 divides
// its combined term by it, and the spigot's cell 15000 has it as its radix.
constexpr int step_cell = 15000;
constexpr int step_divisor = 2 * step_cell + 1;

// The counter ns_per_step: the time of one lane's step, with `lanes` lanes
// stepping at once.
inline void report_steps(benchmark::State& state, int lanes)
{
    state.counters["ns_per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * steps_an_iteration * lanes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// "series_step/avx2/chains:6" and the like.
inline std::string step_name(const char* program, const char* level, int chains)
{
    return std::string(program) + "_step/" + level + "/chains:" + std::to_string(chains);
}

// Each level's benchmarks registered, where this build holds the level; the
// plain layer's, at four and eight lanes, in every build.
void register_series_steps_plain();
void register_spigot_steps_plain();
#if PI_LEVEL_AVX512
void register_series_steps_avx512();
void register_spigot_steps_avx512();
#endif
#if PI_LEVEL_AVX2
void register_series_steps_avx2();
void register_spigot_steps_avx2();
#endif
#if PI_LEVEL_NEON
void register_series_steps_neon();
void register_spigot_steps_neon();
#endif

#endif
