// The choice of the kernel, in a file of its own so that a benchmark build of
// the program can link one that takes a slower kernel in its place.
#include "spigot.h"

SpigotKernel spigot_fastest_kernel()
{
    const SpigotKernel fastest_first[] = {spigot_kernel_avx512, spigot_kernel_avx2, spigot_kernel_neon};
    for (SpigotKernel kernel : fastest_first)
        if (spigot_kernel_runs(kernel))
            return kernel;
    return spigot_kernel_scalar;
}
