// The sweep's kernels: which of them run here, the build's on this
// processor, and the sweep of a block with each.
#include <cassert>

#include "parallel.h"
#include "spigot.h"
#include "sweep.h"
#include "sweep_avx2.h"
#include "sweep_avx512.h"
#include "sweep_neon.h"

// Ties each kernel to its sweep, in two steps: the macros settle at compile time which vector
// kernels are built in, and a processor check settles at run time whether an x86 one can run. A
// kernel must pass the first function before its sweep is called; NEON needs no processor check,
// since all 64-bit ARM has it.
bool spigot_kernel_runs(SpigotKernel kernel)
{
    switch (kernel) {
    case spigot_kernel_scalar:
        return true;
    case spigot_kernel_avx2:
#if defined(PI_SPIGOT_AVX2)
        return processor_has_avx2();
#else
        return false;
#endif
    case spigot_kernel_avx512:
#if defined(PI_SPIGOT_AVX512)
        return processor_has_avx512f();
#else
        return false;
#endif
    case spigot_kernel_neon:
#if defined(PI_SPIGOT_NEON)
        return true;
#else
        return false;
#endif
    }
    // Reached only by a value outside the enumerators, which counts as not running.
    return false;
}

const char* spigot_kernel_name(SpigotKernel kernel)
{
    switch (kernel) {
    case spigot_kernel_scalar: return "scalar";
    case spigot_kernel_avx2: return "avx2";
    case spigot_kernel_avx512: return "avx512";
    case spigot_kernel_neon: return "neon";
    }
    return "";
}

// The scalar count is also the limit that sweep_block asserts on its `count`.
int sweep_kernel_passes(SpigotKernel kernel)
{
#if defined(PI_SPIGOT_AVX2)
    if (kernel == spigot_kernel_avx2)
        return sweep_avx2_passes;
#endif
#if defined(PI_SPIGOT_AVX512)
    if (kernel == spigot_kernel_avx512)
        return sweep_avx512_passes;
#endif
#if defined(PI_SPIGOT_NEON)
    if (kernel == spigot_kernel_neon)
        return sweep_neon_passes;
#endif
    assert(kernel == spigot_kernel_scalar);
    return sweep_passes_at_most;
}

// Blocks of the same passes go from high cells to low, as accumulators carry each pass's weighted
// carry down: with the scalar sweep, a carry of 3 out of cell low = 100 returns as 300, ready for
// cell 99.
void sweep_kernel_block(SpigotKernel kernel, uint16_t* cells, const RadixReciprocal* reciprocals, int first,
                        int count, unsigned low, unsigned high, uint32_t* accumulators)
{
    assert(spigot_kernel_runs(kernel));
#if defined(PI_SPIGOT_AVX2)
    if (kernel == spigot_kernel_avx2) {
        sweep_block_avx2(cells, reciprocals, first, count, low, high, accumulators);
        return;
    }
#endif
#if defined(PI_SPIGOT_AVX512)
    if (kernel == spigot_kernel_avx512) {
        sweep_block_avx512(cells, reciprocals, first, count, low, high, accumulators);
        return;
    }
#endif
#if defined(PI_SPIGOT_NEON)
    if (kernel == spigot_kernel_neon) {
        sweep_block_neon(cells, reciprocals, first, count, low, high, accumulators);
        return;
    }
#endif
    sweep_block(cells, reciprocals, first, count, low, high, accumulators);
}
