// The sweep's kernels of the levels, and which of them run here.
#include "spigot.h"
#include "sweep.h"
#include "sweep_avx2.h"
#include "sweep_avx512.h"
#include "sweep_neon.h"

namespace {

// Each level's kernel put at its level's place, whatever the order of the
// levels.
constexpr std::array<SweepKernel, level_count> kernels_of_levels()
{
    std::array<SweepKernel, level_count> kernels{};
    kernels[level_avx512] = sweep_kernel<level_avx512>;
    kernels[level_avx2] = sweep_kernel<level_avx2>;
    kernels[level_neon] = sweep_kernel<level_neon>;
    kernels[level_plain] = sweep_kernel<level_plain>;
    return kernels;
}

}  // namespace

const std::array<SweepKernel, level_count> sweep_kernels = kernels_of_levels();

bool spigot_level_runs(Level level)
{
    return sweep_kernels[level].sweep != nullptr && level_runs(level);
}
