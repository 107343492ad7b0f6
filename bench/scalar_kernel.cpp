// pi-spigot's choice of kernel for pi-spigot-scalar: the scalar one on every
// processor, so that bench/compare-spigot times each kernel's whole runs.
#include "spigot.h"

SpigotKernel spigot_fastest_kernel()
{
    return spigot_kernel_scalar;
}
