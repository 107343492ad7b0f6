// A stand-in for pi-spigot's memory that can be made to fail: linked into a
// test build of the program in place of the real one.
//
//   PI_FAIL_ALLOCATION=n   the n-th block asked for (from 1) cannot be had
#include <cstdlib>

#include "table.h"

namespace {

int blocks_asked = 0;

}  // namespace

void* take_block(std::size_t bytes)
{
    const char* fail = std::getenv("PI_FAIL_ALLOCATION");
    if (fail != nullptr && std::atoi(fail) == ++blocks_asked)
        return nullptr;
    return std::malloc(bytes);
}

void release_block(void* block)
{
    std::free(block);
}
