// The spigot's passes done the straightforward way, one pass at a time with a
// hardware division per cell: the oracle of pi-spigot's tests and the baseline
// of its benchmark.
#ifndef REFERENCE_REFERENCE_SPIGOT_H
#define REFERENCE_REFERENCE_SPIGOT_H

#include <cstdint>

namespace reference {

// Multiplies cells 1 to active - 1 by 10000 and brings each back below its
// radix, from the top down. Returns the carry out of cell 1.
uint32_t spigot_sweep(uint16_t* cells, uint16_t active);

// Adds the part of carry that reaches 10000 to cell 0 and returns that sum, the
// next four digits; cell 0 keeps the low four digits of carry for the next group.
uint16_t spigot_group(uint16_t* cells, uint32_t carry);

}  // namespace reference

#endif
