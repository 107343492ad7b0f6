// Where pi-spigot's memory comes from: the table of cells, and the reciprocals
// of the cells' radixes, each a block of its own.
#ifndef PI_SPIGOT_TABLE_H
#define PI_SPIGOT_TABLE_H

#include <cstddef>

// Returns an uninitialised block of `bytes`, or nullptr when it cannot be had.
void* take_block(std::size_t bytes);

// Gives back a block from take_block.
void release_block(void* block);

#endif
