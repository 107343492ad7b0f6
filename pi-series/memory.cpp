/*
 * Passes both calls straight on to the header's line allocator.
 */
#include "memory.h"

void* take_block(std::size_t bytes)
{
    return take_lines(bytes);
}

void release_block(void* block)
{
    // Must not be null: the bytes before it are read.
    release_lines(block);
}
