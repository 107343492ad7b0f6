// The choice of the kernel, in a file of its own so that a benchmark build of
// the program can link one that takes a slower kernel in its place.
#include "spigot.h"

SpigotKernel spigot_fastest_kernel()
{
    if (spigot_kernel_runs(spigot_kernel_avx512))
        return spigot_kernel_avx512;
    return spigot_kernel_runs(spigot_kernel_avx2) ? spigot_kernel_avx2 : spigot_kernel_scalar;
}
