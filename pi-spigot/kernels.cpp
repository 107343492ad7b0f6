// The sweep's kernels of the levels, and which of them run here.
#include "spigot.h"
#include "sweep.h"
#include "sweep_avx2.h"
#include "sweep_avx512.h"
#include "sweep_neon.h"

const SweepKernel sweep_kernels[level_count] = {sweep_kernel<level_avx512>, sweep_kernel<level_avx2>,
                                                sweep_kernel<level_neon>, sweep_kernel<level_plain>};

bool spigot_level_runs(Level level)
{
    return sweep_kernels[level].sweep != nullptr && level_runs(level);
}
