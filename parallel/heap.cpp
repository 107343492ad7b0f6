// The threads' heap, apart from their start, so that a program that starts
// no thread of its own (a stand-in for the passes) can still ready it.
#include "parallel.h"
#include "thread_platform.h"

void share_heap_among_threads()
{
    thread_platform::share_main_heap();
}
