/*
 * Starts a thread, reporting the system's refusal as false, not an exception.
 */
#include <system_error>

#include "parallel.h"

bool start_thread(std::thread& thread, const ThreadStart& start)
{
    try {
        thread = std::thread(run_thread, start);
    } catch (const std::system_error&) {
        // The constructor threw before the assignment, so thread is unchanged.
        return false;
    }
    return true;
}
