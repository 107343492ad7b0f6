/*
 * An atomic count, set by stand_threads_aside, turns that many settle_thread calls away before the
 * rest succeed.
 */
#include "settled_threads.h"

#include <atomic>

#include "parallel.h"

namespace {

std::atomic<int> aside_left{0};

}  // namespace

void stand_threads_aside(int threads)
{
    aside_left.store(threads);
}

bool settle_thread(const ThreadStart&)
{
    // A failed exchange reloads left, so racing threads cannot take the count below zero.
    for (int left = aside_left.load(); left > 0;)
        if (aside_left.compare_exchange_weak(left, left - 1))
            return false;
    return true;
}
