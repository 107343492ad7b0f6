/*
 * Passes each question about the processor on to thread_platform, keeping no answer between calls.
 */
#include "parallel.h"
#include "thread_platform.h"

int usable_processors()
{
    int processors = thread_platform::affinity_processors();
    if (processors <= 0)
        processors = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may give 0 when the count is unknown, which becomes 1 here.
    return processors > 0 ? processors : 1;
}

bool processor_has_avx2()
{
    return thread_platform::has_avx2();
}

bool processor_has_avx2_fma()
{
    return thread_platform::has_avx2_fma();
}

bool processor_has_avx512f()
{
    return thread_platform::has_avx512f();
}
