// Where pi-series gets its memory from: every block of a run is taken here.
#ifndef PI_SERIES_MEMORY_H
#define PI_SERIES_MEMORY_H

#include <cstddef>

// Returns a zero-filled block of at least the given size, aligned to 64 bytes,
// or nullptr when it cannot be had.
void* take_block(std::size_t bytes);

// Gives back a block from take_block.
void release_block(void* block);

#endif
