#include <chrono>

#include "parallel.h"
#include "thread_platform.h"

namespace {

// A block of work takes some microseconds: most waits end within the spins.
// A longer one yields, which gives the processor away only to a thread that
// waits for it; sleeping soon made every thread behind a late one later still.
// A wait of some tens of milliseconds is one for a thread that does not run.
constexpr unsigned spin_rounds = 2000;
constexpr unsigned yield_rounds = 100000;

}  // namespace

void wait_a_round(Wait& wait)
{
    if (wait.rounds < spin_rounds)
        thread_platform::spin_pause();
    else if (wait.rounds < spin_rounds + yield_rounds)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    ++wait.rounds;
}
