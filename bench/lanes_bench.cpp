// Each level's lanes kernel over one block, with 1 to 4 live terms: its ns
// a useful lane-division (term1 and term2 once, term3 and term4 twice, the
// combined term once, each over the block's rows for each of a batch's
// passes), to set beside the bare step's in step_bench. The block's edges
// count in, as they do in a run: "lanes/LEVEL/live:K/rows:R".
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "series/lanes_block.h"

namespace {

// A lane's useful divisions of one row with the first `live` terms.
int divisions_of_row(int live)
{
    constexpr int of_term[series_terms] = {1, 1, 2, 2};
    int divisions = 1;  // the combined term's
    for (int k = 0; k < live; ++k)
        divisions += of_term[k];
    return divisions;
}

void lanes_block_bench(benchmark::State& bench, LanesKernel kernel, int live, unsigned block_rows)
{
    std::vector<double> memory((series_terms + 1) * block_rows);
    LaneRows rows{};
    for (int k = 0; k < series_terms; ++k)
        rows.term[k] = memory.data() + k * block_rows;
    rows.total = memory.data() + series_terms * block_rows;
    LaneState state{};
    // Lanes of a batch from the middle of a run, as start_batch makes them.
    for (int lane = 0; lane < batch_lanes; ++lane) {
        const int odd = 2 * (5000 + lane) + 1;
        state.odd_divisor[lane] = odd;
        state.odd_inverse[lane] = 1.0 / odd;
        state.sign[lane] = odd % 4 == 3 ? -1 : 1;
    }
    const LaneTracking tracking{};
    for (auto _ : bench) {
        // Rows below 2^32 afresh, so that the quotients do not run to 0 and
        // total stays far below 2^53: five stores a row, beside a batch's
        // 64 to 224 divisions of it.
        for (unsigned r = 0; r < block_rows; ++r) {
            for (int k = 0; k < series_terms; ++k)
                rows.term[k][r] = k < live ? 4294967295.0 - 104729.0 * (r * 4 + k) : 0.0;
            rows.total[r] = 0.0;
        }
        kernel(state, rows, 0, block_rows, live, tracking);
        benchmark::DoNotOptimize(memory.data());
    }
    bench.counters["ns_per_division"] =
        benchmark::Counter(static_cast<double>(bench.iterations()) * batch_lanes * block_rows *
                               divisions_of_row(live),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv)
{
    for (const LevelEntry& entry : level_table) {
        if (!lanes_level_runs(entry.level))
            continue;
        for (int live = 1; live <= series_terms; ++live) {
            for (unsigned block_rows : {128u, 256u, 2048u}) {
                const std::string name = std::string("lanes/") + entry.name + "/live:" + std::to_string(live) +
                                         "/rows:" + std::to_string(block_rows);
                benchmark::RegisterBenchmark(name.c_str(), lanes_block_bench, lanes_kernels[entry.level], live,
                                             block_rows);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
