// The lanes' kernels of the levels, and which of them run here.
#include "series/lanes_avx2.h"
#include "series/lanes_avx512.h"
#include "series/lanes_block.h"
#include "series/lanes_neon.h"

const LanesKernel lanes_kernels[level_count] = {lanes_kernel<level_avx512>, lanes_kernel<level_avx2>,
                                                lanes_kernel<level_neon>, lanes_kernel<level_plain>};

bool lanes_level_runs(Level level)
{
    return lanes_kernels[level] != nullptr && level_runs(level);
}
