// The lanes' kernels of the levels, and which of them run here.
#include "series/lanes_avx2.h"
#include "series/lanes_avx512.h"
#include "series/lanes_block.h"
#include "series/lanes_neon.h"

namespace {

// Each level's kernel put at its level's place, whatever the order of the
// levels; the plain level has none.
constexpr std::array<LanesKernel, level_count> kernels_of_levels()
{
    std::array<LanesKernel, level_count> kernels{};
    kernels[level_avx512] = lanes_kernel<level_avx512>;
    kernels[level_avx2] = lanes_kernel<level_avx2>;
    kernels[level_neon] = lanes_kernel<level_neon>;
    return kernels;
}

}  // namespace

const std::array<LanesKernel, level_count> lanes_kernels = kernels_of_levels();

bool lanes_level_runs(Level level)
{
    return lanes_kernels[level] != nullptr && level_runs(level);
}
