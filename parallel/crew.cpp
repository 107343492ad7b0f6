#include "parallel.h"

int start_threads(std::thread* threads, int count, void (*work)(void*), void* argument)
{
    int started = 0;
    while (started < count && start_thread(threads[started], work, argument))
        ++started;
    return started;
}

void join_threads(std::thread* threads, int count)
{
    for (int t = 0; t < count; ++t)
        threads[t].join();
}
