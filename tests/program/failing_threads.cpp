// A stand-in for start_thread that can be made to fail: linked into a test
// build of a program in place of the real one.
//
//   PI_THREADS_STARTED=n   the first n threads start, and no more
#include <cstdlib>

#include "parallel.h"

namespace {

int threads_started = 0;

}  // namespace

bool start_thread(std::thread& thread, const ThreadStart& start)
{
    const char* limit = std::getenv("PI_THREADS_STARTED");
    if (limit != nullptr && threads_started >= std::atoi(limit))
        return false;
    ++threads_started;
    thread = std::thread(run_thread, start);
    return true;
}
