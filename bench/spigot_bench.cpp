// All 2216 passes of the spigot, on the kernel of each level that runs here,
// on one thread and on several, against the straightforward passes; the
// groups go to /dev/null. ns_per_step is the time of one cell's step.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "reference_spigot.h"
#include "spigot.h"

namespace {

// Cell steps in a whole run: pass k sweeps 31023 - 14 k cells.
constexpr double steps = 34387888;

void report(benchmark::State& state)
{
    state.counters["ns_per_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * steps,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The kernel of the level state.range(0), a Level, on state.range(1) threads.
void fast(benchmark::State& state)
{
    const Level level = static_cast<Level>(state.range(0));
    state.SetLabel(level_table[level].name);
    if (!spigot_level_runs(level)) {
        state.SkipWithError("the level does not run here");
        return;
    }
    const int threads = static_cast<int>(state.range(1));
    std::vector<uint16_t> cells(spigot_cells);
    std::vector<char> reciprocals(spigot_cells * reciprocal_bytes);
    std::vector<char> run_state(spigot_state_bytes());
    std::FILE* out = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            spigot_run(SpigotRun{cells.data(), reciprocals.data(), out, spigot_passes, threads, run_state.data(),
                                 level}));
    }
    std::fclose(out);
    report(state);
}
BENCHMARK(fast)
    ->Name("spigot_run/fast")
    ->ArgNames({"level", "threads"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const LevelEntry& entry : level_table)
            for (int threads : {1, 4, 12})
                b->Args({entry.level, threads});
    })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void straightforward(benchmark::State& state)
{
    std::vector<uint16_t> cells(spigot_cells);
    std::vector<uint16_t> groups(spigot_passes);
    for (auto _ : state) {
        spigot_fill(cells.data());
        reference::run_spigot_passes(cells.data(), 0, spigot_passes, groups.data());
        benchmark::DoNotOptimize(groups.data());
        benchmark::ClobberMemory();
    }
    report(state);
}
BENCHMARK(straightforward)->Name("spigot_run/straightforward")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
