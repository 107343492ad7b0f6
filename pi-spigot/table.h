// Where pi-spigot gets its one table from.
#ifndef PI_SPIGOT_TABLE_H
#define PI_SPIGOT_TABLE_H

#include <cstdint>

// Returns an uninitialised block of `cells` 16-bit cells, or nullptr.
uint16_t* take_table(uint16_t cells);

// Gives back a block from take_table.
void release_table(uint16_t* table);

#endif
