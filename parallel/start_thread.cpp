#include <system_error>

#include "parallel.h"

bool start_thread(std::thread& thread, void (*work)(void*), void* argument)
{
    try {
        thread = std::thread(work, argument);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
