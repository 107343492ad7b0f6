// pi-spigot's choice of kernel for a benchmark build of one of them
// (PI_BENCH_SPIGOT_KERNEL, a SpigotKernel): that kernel where it runs, the
// scalar one elsewhere, so that bench/compare-spigot times each kernel's
// whole runs side by side.
#include "spigot.h"

SpigotKernel spigot_fastest_kernel()
{
    return spigot_kernel_runs(PI_BENCH_SPIGOT_KERNEL) ? PI_BENCH_SPIGOT_KERNEL : spigot_kernel_scalar;
}
