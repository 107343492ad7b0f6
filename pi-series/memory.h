// Where pi-series gets its memory from: every block of a run is taken here.
#ifndef PI_SERIES_MEMORY_H
#define PI_SERIES_MEMORY_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

// Returns a zero-filled block of at least the given size, aligned to 64 bytes,
// or nullptr when it cannot be had.
void* take_block(std::size_t bytes);

// Gives back a block from take_block.
void release_block(void* block);

// The allocation under take_block, shared with the test builds' stand-in for
// it. A whole number of 64-byte lines, on a line of its own: threads that
// share an array work on blocks of it that do not share a line.
constexpr std::size_t line_bytes = 64;

// Returns a zero-filled block of at least `bytes`, rounded up to whole lines
// and starting on a line, or nullptr when it cannot be had. It is cut from a
// larger block of the C library's, which promises only the alignment of the
// fundamental types (not every C library has aligned_alloc: Windows' has
// not); that block's start is kept in the pointer's worth of bytes just
// before the line.
inline void* take_lines(std::size_t bytes)
{
    const std::size_t size = (bytes + line_bytes - 1) / line_bytes * line_bytes;
    std::size_t space = size + line_bytes - 1;
    void* start = std::calloc(1, sizeof(void*) + space);
    if (start == nullptr)
        return nullptr;
    void* block = static_cast<unsigned char*>(start) + sizeof(void*);
    // Always found: `space` leaves room for any distance to the next line.
    std::align(line_bytes, size, block, space);
    std::memcpy(static_cast<unsigned char*>(block) - sizeof(void*), &start, sizeof(void*));
    return block;
}

// Gives back a block from take_lines.
inline void release_lines(void* block)
{
    void* start;
    std::memcpy(&start, static_cast<unsigned char*>(block) - sizeof(void*), sizeof(void*));
    std::free(start);
}

#endif
