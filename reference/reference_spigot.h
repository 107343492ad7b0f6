// The spigot's passes done the straightforward way, one pass at a time with a
// hardware division per cell: the table that pi-spigot's tests check the fast
// passes' table against, and the baseline of its benchmarks.
#ifndef REFERENCE_REFERENCE_SPIGOT_H
#define REFERENCE_REFERENCE_SPIGOT_H

#include <cstdint>

namespace reference {

// Runs passes first to first + count - 1 (from 0, first + count <= spigot_passes)
// one after the other over the table as the passes before them left it (a
// filled table for first = 0), and puts the group of four digits of pass
// first + k in groups[k]. Each pass multiplies cells 1 to its active length
// minus 1 by 10000 and brings each back below its radix, from the top down;
// the carry out of cell 1 reaching 10000 adds to cell 0 to make the group, and
// cell 0 keeps the rest for the next one.
void run_spigot_passes(uint16_t* cells, int first, int count, uint16_t* groups);

}  // namespace reference

#endif
