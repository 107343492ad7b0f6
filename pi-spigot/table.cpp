/*
 * Blocks come straight from malloc and go back through free.
 */
#include "table.h"

#include <cstdlib>

void* take_block(std::size_t bytes)
{
    return std::malloc(bytes);
}

void release_block(void* block)
{
    std::free(block);
}
