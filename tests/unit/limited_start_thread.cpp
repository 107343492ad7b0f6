#include "limited_start_thread.h"

#include <climits>

#include "parallel.h"

namespace {

// Read and written by the thread that gives the crew's runs alone, as the
// threads are started by it.
int starts_left = INT_MAX;

}  // namespace

void allow_thread_starts(int starts)
{
    starts_left = starts;
}

bool start_thread(std::thread& thread, const ThreadStart& start)
{
    if (starts_left <= 0)
        return false;
    --starts_left;
    thread = std::thread(run_thread, start);
    return true;
}
