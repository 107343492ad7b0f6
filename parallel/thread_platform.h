// The system- and processor-specific parts of the threads' support: the
// affinity mask, and the hint that a thread is spinning.
#ifndef PI_PARALLEL_THREAD_PLATFORM_H
#define PI_PARALLEL_THREAD_PLATFORM_H

#if defined(__linux__)
#include <sched.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace thread_platform {

// The processors in the affinity mask of this process, or 0 where that is not known.
inline int affinity_processors()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
#endif
    return 0;
}

// Tells the processor that this thread spins, so that it gives way to the
// other thread of its core and saves power.
inline void spin_pause()
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    _mm_pause();
#elif defined(__aarch64__) && defined(__GNUC__)
    __asm__ __volatile__("yield");
#endif
}

}  // namespace thread_platform

#endif
