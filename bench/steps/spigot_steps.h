// The spigot's cell step alone, written once for any level: the level's file
// includes its layer and the kernel (sweep_generic.h), then this, and makes
// register_spigot_steps<W> its entry. The step is the kernel's own step, on
// the kernel's values: each chain is a lane stepping on cell step_cell again
// and again, taking in its own carry and the cell it left, as the next pass
// would. So n = w + 10000 c stays below 2 10000 (2j + 1) < 2^31, as the
// kernel's proof asks: the carry times j is below half the n before, and the
// cell below the radix. The cell's reciprocal and its `at` are the same from
// step to step, where the kernel's change with the cell, so that the compiler
// takes their high halves once: the floor leaves those two shifts out, as it
// leaves out the loads of the reciprocals and the cells' passing from lane to
// lane.
#ifndef PI_BENCH_STEPS_SPIGOT_STEPS_H
#define PI_BENCH_STEPS_SPIGOT_STEPS_H

#include <cstdint>
#include <vector>

#include "spigot.h"
#include "steps.h"

namespace {

template <class W, int C>
PI_VECTOR_FUNCTION void spigot_step(benchmark::State& state)
{
    std::vector<RadixReciprocal> reciprocals(spigot_cells);
    prepare_reciprocals(reciprocals.data());
    const W reciprocal = W::splat(reciprocal_lane(reciprocals[step_cell]));
    // Cell 0's at, j = 0 and 10000 (2j + 1) above, moved up to the cell.
    const W at = at_plus(W::splat(uint64_t{10000} << 32), step_cell);
    W weighted[C], scaled[C];
    for (int c = 0; c < C; ++c) {
        uint64_t carries[W::width], cells[W::width];
        for (int l = 0; l < W::width; ++l) {
            const int lane = c * W::width + l;
            carries[l] = uint64_t{12345} + lane;
            carries[l] *= step_cell;
            cells[l] = uint64_t{10000} * (lane * 7919 % step_divisor);
        }
        weighted[c] = W::load(carries);
        scaled[c] = W::load(cells);
    }
    for (auto _ : state) {
        for (int s = 0; s < steps_an_iteration; ++s) {
            PI_VECTOR_UNROLL
            for (int c = 0; c < C; ++c)
                step(scaled[c], reciprocal, at, weighted[c], scaled[c]);
        }
        for (int c = 0; c < C; ++c) {
            benchmark::DoNotOptimize(weighted[c]);
            benchmark::DoNotOptimize(scaled[c]);
        }
    }
    report_steps(state, C * W::width);
}

// The step on 1 to C chains, as "spigot_step/LEVEL/chains:C".
template <class W, int C = step_chains_at_most>
void register_spigot_steps(const char* level)
{
    if constexpr (C > 1)
        register_spigot_steps<W, C - 1>(level);
    benchmark::RegisterBenchmark(step_name("spigot", level, C).c_str(), spigot_step<W, C>);
}

}  // namespace

#endif
