/*
 * Counts the processors this process may use, at least 1.
 */
#include "parallel.h"
#include "thread_platform.h"

int usable_processors()
{
    int processors = thread_platform::affinity_processors();
    if (processors <= 0)
        processors = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may itself return 0.
    return processors > 0 ? processors : 1;
}
