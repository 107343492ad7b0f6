// What the processor offers beyond the x86-64 baseline, asked of it at run
// time: the one place where the programs look, so that one binary serves
// every processor of its architecture and each run takes the fastest kernel
// that its processor can run.
//
// The question needs the compiler's own builtin: where a feature check finds
// none, and in the PI_PORTABLE_ARITHMETIC build, every answer is "no", and
// the programs run their standard kernels alone.
#ifndef PI_PARALLEL_CPU_PLATFORM_H
#define PI_PARALLEL_CPU_PLATFORM_H

#if !defined(PI_PORTABLE_ARITHMETIC) && defined(__x86_64__) && defined(__GNUC__)
#define PI_CPU_X86_64 1
#endif

namespace cpu_platform {

// Whether the processor and the system run AVX2: the builtin asks cpuid, and
// for the 256-bit registers also whether the system saves them (xgetbv).
inline bool has_avx2()
{
#if defined(PI_CPU_X86_64)
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

}  // namespace cpu_platform

#endif
