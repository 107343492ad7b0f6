/*
 * Settles a new thread from its ThreadStart, whose claimed must not be null.
 */
#include "parallel.h"
#include "thread_platform.h"

bool settle_thread(const ThreadStart& start)
{
    return thread_platform::settle_on_own_processor(start.starter_processor, start.place, *start.claimed);
}
