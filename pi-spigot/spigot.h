// The spigot of Rabinowitz and Wagon in base 10000: pi as a number in a mixed
// radix, of which every pass carries the next four digits out of the bottom.
//
// Cell i (1 <= i < 31024) has radix 2i + 1 and weighs 1*2*...*i / (3*5*...*(2i+1)),
// cell 0 weighs 1; with 2000 in every cell the table stands for 1000 pi.
#ifndef PI_SPIGOT_SPIGOT_H
#define PI_SPIGOT_SPIGOT_H

#include <cstdint>

// 31024 = 14 * 2216: a pass leaves 14 more cells behind, since 14 cells span a
// factor above 2^14 > 10000, so the table runs out after exactly 2216 groups.
constexpr uint16_t spigot_cells = 31024;
constexpr uint16_t spigot_step = 14;

// Sets every one of the spigot_cells cells to 2000.
void spigot_fill(uint16_t* cells);

// Multiplies cells 1 to active - 1 by 10000 and brings each back below its
// radix, from the top down. Returns the carry out of cell 1.
uint32_t spigot_sweep(uint16_t* cells, uint16_t active);

// Adds the part of carry that reaches 10000 to cell 0 and returns that sum, the
// next four digits; cell 0 keeps the low four digits of carry for the next group.
uint16_t spigot_group(uint16_t* cells, uint32_t carry);

#endif
