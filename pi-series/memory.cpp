#include "memory.h"

#include <cstdlib>

void* take_block(std::size_t bytes)
{
    return std::calloc(bytes, 1);
}

void release_block(void* block)
{
    std::free(block);
}
