// The system- and processor-specific parts of the threads' support: the
// affinity mask, the threads' heap and stacks, the hint that a thread is
// spinning, and what the processor offers beyond the x86-64 baseline, asked
// of it at run time for the levels of the kernels (levels.h), so that one
// binary serves every processor of its architecture and each run takes the
// fastest kernel that its processor can run. Where the build holds no level
// that needs them (the PI_PORTABLE_ARITHMETIC build among others), and where
// no feature check finds glibc's answers or the compiler's builtin, every
// such answer is "no", and the programs run their plain kernels alone.
#ifndef PI_PARALLEL_THREAD_PLATFORM_H
#define PI_PARALLEL_THREAD_PLATFORM_H

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <pthread.h>
#endif
#if defined(__linux__) || defined(__APPLE__)
#include <time.h>
#endif
#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
// Without the parts of the system's headers that the programs do not use, nor
// its macros min and max.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "levels.h"

// The processor is asked for the features of x86-64's levels where the build
// holds them: there it is an x86-64, and the compiler GCC or Clang.
#if PI_LEVEL_AVX2 || PI_LEVEL_AVX512
#define PI_CPU_X86_64 1
#endif
// glibc has asked the processor and the system already, as the program was
// loaded: its answers cost nothing, where the compiler's builtin asks cpuid
// again before main, some fifteen times, and each one took 5 us on a virtual
// machine here. Clang takes the builtin: the header's functions return C's
// _Bool, which Clang's C++ does not know.
#if defined(PI_CPU_X86_64) && defined(__GLIBC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define PI_CPU_FEATURES_OF_GLIBC 1
#endif

namespace thread_platform {

// Whether the processor and the system run AVX2: glibc and the builtin alike
// ask cpuid, and for the 256-bit registers also whether the system saves
// them (xgetbv).
inline bool has_avx2()
{
#if defined(PI_CPU_FEATURES_OF_GLIBC)
    return CPU_FEATURE_ACTIVE(AVX2);
#elif defined(PI_CPU_X86_64)
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

// Whether they run the fused multiply-adds (FMA3) on the 256-bit registers,
// likewise.
inline bool has_fma()
{
#if defined(PI_CPU_FEATURES_OF_GLIBC)
    return CPU_FEATURE_ACTIVE(FMA);
#elif defined(PI_CPU_X86_64)
    return __builtin_cpu_supports("fma") != 0;
#else
    return false;
#endif
}

// Whether they run AVX-512F: glibc and the builtin alike ask cpuid, and
// whether the system saves the 512-bit registers and the mask registers
// (xgetbv).
inline bool has_avx512f()
{
#if defined(PI_CPU_FEATURES_OF_GLIBC)
    return CPU_FEATURE_ACTIVE(AVX512F);
#elif defined(PI_CPU_X86_64)
    return __builtin_cpu_supports("avx512f") != 0;
#else
    return false;
#endif
}

// Keeps the allocations of every thread in the process's main heap, large
// blocks too, and the heap at its size. glibc gives each thread that first
// allocates or frees memory a heap of its own, mapped then and unmapped as
// the thread ends; each map and unmap holds up every thread of the process,
// and the ends of a short run's threads queue up behind each other's. It
// maps a large block (from 128 KB) apart, and unmaps it as it is freed, as it
// gives the heap's top back: each such unmap flushes the address caches of
// every processor that a thread of the process runs on (0.12 ms at the end
// of a run of pi-series' 10000 decimals on four threads). A program's blocks
// are far below 64 MB.
inline void share_main_heap()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

// Keeps the stacks of the threads that start from now on to `bytes` at the
// most, where the system lets a program choose the size of every new
// thread's stack (glibc, from 2.18): std::thread asks for none of its own,
// and a smaller limit of the stack (ulimit -s, glibc's size by default)
// stands. glibc keeps the stacks of threads joined, 40 MB of them at the
// most, for the threads after them, and unmaps the rest as each is joined:
// of its usual 8 MB stacks it kept four, and each join after them waited
// some 12 us more for an unmap. Elsewhere a thread has the system's size.
inline void limit_thread_stacks(std::size_t bytes)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 18)
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) != 0)
        return;
    std::size_t size;
    if (pthread_attr_getstacksize(&attributes, &size) == 0 && size > bytes &&
        pthread_attr_setstacksize(&attributes, bytes) == 0)
        pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
#else
    (void)bytes;
#endif
}

// The processors in the affinity mask of this process, or 0 where that is not known.
inline int affinity_processors()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
#elif defined(_WIN32)
    // The mask of the processor group the process runs in (64 processors at
    // most): a process is kept to one group unless it asks for more.
    DWORD_PTR process_mask;
    DWORD_PTR system_mask;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask)) {
        int count = 0;
        for (; process_mask != 0; process_mask &= process_mask - 1)
            ++count;
        return count;
    }
#endif
    return 0;
}

// The processor that the calling thread runs on, or -1 where that is not known.
inline int current_processor()
{
#if defined(__linux__)
    return sched_getcpu();
#else
    return -1;
#endif
}

// Settles the calling thread, new, on a processor of its own, and says
// whether it found one. Some systems (virtual machines that pack their work
// onto few processors) start new threads on the starter's processor, and
// leave them there behind the thread that runs for milliseconds, the whole
// of a short run; but they put a thread that wakes on an idle processor
// where there is one, and, here in every trace, never on one that other work
// keeps busy. So the thread stays where the system put it if neither the
// starter nor another of the crew's threads is there: it marks the
// processor in `claimed` (the first 64 processors, a bit each; those past
// them count as free). Elsewhere it sleeps a moment, to be woken where the
// system finds room, and looks again, twice (a sleep of 20 us, some 70 with
// the system's slack: shorter ones did not find room under load). A thread
// that the system wakes on a taken processor each time has found no idle
// one: it stays and says so. Where the system cannot say a thread's
// processor, the thread moves to the place'th of the processors of its
// affinity mask other than `starter`, counted on from `starter` and round,
// and is then free to run on any of them again; where it cannot move one
// either, or the mask holds no other, the thread stays where it is.
inline bool settle_on_own_processor(int starter, int place, std::atomic<uint64_t>& claimed)
{
#if defined(__linux__)
    if (starter < 0)
        return true;
    if (sched_getcpu() >= 0) {
        for (int look = 0; look < 3; ++look) {
            if (look > 0) {
                const timespec moment{0, 20000};
                nanosleep(&moment, nullptr);
            }
            const int here = sched_getcpu();
            if (here >= 0 && here != starter) {
                const uint64_t bit = here < 64 ? uint64_t{1} << here : 0;  // none for those past 64
                if ((claimed.fetch_or(bit) & bit) == 0)
                    return true;
            }
        }
        return false;
    }
    cpu_set_t mask;
    if (sched_getaffinity(0, sizeof mask, &mask) != 0)
        return true;
    const int others = CPU_COUNT(&mask) - (CPU_ISSET(starter, &mask) ? 1 : 0);
    if (others <= 0)
        return true;
    int left = place % others;
    for (int step = 1; step < CPU_SETSIZE; ++step) {
        const int processor = (starter + step) % CPU_SETSIZE;
        if (!CPU_ISSET(processor, &mask) || left-- > 0)
            continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            sched_setaffinity(0, sizeof mask, &mask);
        break;
    }
    return true;
#else
    (void)starter;
    (void)place;
    (void)claimed;
    return true;
#endif
}

// The processor time that the calling thread has had, in seconds, or a
// negative value where that is not known.
inline double thread_cpu_seconds()
{
#if (defined(__linux__) || defined(__APPLE__)) && defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
#elif defined(_WIN32)
    FILETIME created, ended, system, user;
    if (GetThreadTimes(GetCurrentThread(), &created, &ended, &system, &user)) {
        const auto seconds = [](const FILETIME& t) {
            return 1e-7 * static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                              t.dwLowDateTime);
        };
        return seconds(system) + seconds(user);
    }
#endif
    return -1;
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
