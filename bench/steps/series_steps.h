// The series' division step alone, written once for any level: the level's
// file includes its layer and the kernel (lanes_generic.h), then this, and
// makes register_series_steps<D> its entry. The step is the kernel's own
// divide, on the kernel's values: each chain is a lane's chain of
// remainders, each step taking the remainder that the step before left,
// below the divisor, and a row below 2^32, here the quotient of the step
// before, as the second of term3's divisions by x takes the first's.
#ifndef PI_BENCH_STEPS_SERIES_STEPS_H
#define PI_BENCH_STEPS_SERIES_STEPS_H

#include "steps.h"

namespace {

template <class D, int C>
PI_VECTOR_FUNCTION void series_step(benchmark::State& state)
{
    const D divisor = D::splat(step_divisor);
    const D inverse = D::splat(1.0 / step_divisor);
    D remainder[C], row[C];
    for (int c = 0; c < C; ++c) {
        double remainders[D::width], rows[D::width];
        for (int l = 0; l < D::width; ++l) {
            const int lane = c * D::width + l;
            remainders[l] = lane * 7919 % step_divisor;
            rows[l] = 4294967295.0 - lane * 104729.0;
        }
        remainder[c] = D::load(remainders);
        row[c] = D::load(rows);
    }
    for (auto _ : state) {
        for (int s = 0; s < steps_an_iteration; ++s) {
            PI_VECTOR_UNROLL
            for (int c = 0; c < C; ++c)
                row[c] = divide(remainder[c], row[c], divisor, inverse);
        }
        for (int c = 0; c < C; ++c) {
            benchmark::DoNotOptimize(remainder[c]);
            benchmark::DoNotOptimize(row[c]);
        }
    }
    report_steps(state, C * D::width);
}

// The step on 1 to C chains, as "series_step/LEVEL/chains:C".
template <class D, int C = step_chains_at_most>
void register_series_steps(const char* level)
{
    if constexpr (C > 1)
        register_series_steps<D, C - 1>(level);
    benchmark::RegisterBenchmark(step_name("series", level, C).c_str(), series_step<D, C>);
}

}  // namespace

#endif
