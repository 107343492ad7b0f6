#include "memory.h"

#include <cstdlib>
#include <cstring>

// A whole number of 64-byte lines, on a line of its own: threads that share
// an array work on blocks of it that do not share a line.
constexpr std::size_t line_bytes = 64;

void* take_block(std::size_t bytes)
{
    const std::size_t size = (bytes + line_bytes - 1) / line_bytes * line_bytes;
    void* block = std::aligned_alloc(line_bytes, size);
    if (block != nullptr)
        std::memset(block, 0, size);
    return block;
}

void release_block(void* block)
{
    std::free(block);
}
