// The spigot's cell step alone, written once for any level: the level's file
// includes its layer and the kernel (sweep_generic.h), then this, and makes
// register_spigot_steps<D> its entry. The step is the kernel's own step of
// its full rounds, for two passes at once, on the kernel's values: each
// chain is a lane stepping on cell step_cell again and again, its dividend
// made of its own carry and the cell it left, as the next group of passes
// would take them, and carried from step to step as the full rounds carry
// it. So n = 10^8 c + w stays below 2 10^8 (2j + 1) < 2^44, as the kernel's
// proof asks: the carry times j is below half the n before, and the cell
// below the radix. The cell's
// reciprocal, index and radix are the same from step to step, where the
// kernel's change with the cell: the floor leaves out their loads and sums,
// as it leaves out the cells' passing from lane to lane. A step is two
// passes' cell-steps, and ns_per_step the time of one of them.
#ifndef PI_BENCH_STEPS_SPIGOT_STEPS_H
#define PI_BENCH_STEPS_SPIGOT_STEPS_H

#include <cstdint>
#include <vector>

#include "spigot.h"
#include "steps.h"

namespace {

template <class D, int C>
PI_VECTOR_FUNCTION void spigot_step(benchmark::State& state)
{
    std::vector<double> reciprocals(spigot_cells);
    prepare_double_reciprocals(reciprocals.data());
    const D reciprocal = D::splat(reciprocals[step_cell]);
    const D index = D::splat(step_cell);
    const D radix = D::splat(step_divisor);
    D n[C];
    for (int c = 0; c < C; ++c) {
        double carries[D::width], cells[D::width];
        for (int l = 0; l < D::width; ++l) {
            const int lane = c * D::width + l;
            carries[l] = (12345.0 + lane) * step_cell;
            cells[l] = lane * 7919 % step_divisor;
        }
        n[c] = mul_add(D::load(cells), both_passes<D>(), D::load(carries));
    }
    for (auto _ : state) {
        for (int s = 0; s < steps_an_iteration; ++s) {
            PI_VECTOR_UNROLL
            for (int c = 0; c < C; ++c) {
                D weighted;
                D cell;
                divide(n[c], reciprocal, index, radix, weighted, cell);
                n[c] = mul_add(cell, both_passes<D>(), weighted);
            }
        }
        for (int c = 0; c < C; ++c)
            benchmark::DoNotOptimize(n[c]);
    }
    report_steps(state, sweep_vector_passes_a_lane * C * D::width);
}

// The step on 1 to C chains, as "spigot_step/LEVEL/chains:C".
template <class D, int C = step_chains_at_most>
void register_spigot_steps(const char* level)
{
    if constexpr (C > 1)
        register_spigot_steps<D, C - 1>(level);
    benchmark::RegisterBenchmark(step_name("spigot", level, C).c_str(), spigot_step<D, C>);
}

}  // namespace

#endif
