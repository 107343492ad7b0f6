// The spigot of Rabinowitz and Wagon in base 10000: pi as a number in a mixed
// radix, of which every pass carries the next four digits out of the bottom.
//
// Cell i (1 <= i < 31024) has radix 2i + 1 and weighs 1*2*...*i / (3*5*...*(2i+1)),
// cell 0 weighs 1; with 2000 in every cell the table stands for 1000 pi.
#ifndef PI_SPIGOT_SPIGOT_H
#define PI_SPIGOT_SPIGOT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "levels.h"

// 31024 = 14 * 2216: a pass leaves 14 more cells behind, since 14 cells span a
// factor above 2^14 > 10000, so the table runs out after exactly 2216 groups.
constexpr uint16_t spigot_cells = 31024;
constexpr uint16_t spigot_step = 14;
constexpr int spigot_passes = spigot_cells / spigot_step;

// Division by the radix d = 2i + 1 of a cell as a multiplication, by a
// reciprocal of 8 bytes in the form that the run's kernel takes (sweep.h):
// the scalar sweep's, of which the quotient of a dividend n is
// (n * multiplier) >> shift, or the vector kernels', 1/d rounded to a
// double r, of which it is floor(n r + 2^-18).
struct RadixReciprocal {
    uint32_t multiplier;
    uint32_t shift;
};
constexpr std::size_t reciprocal_bytes = 8;
static_assert(sizeof(RadixReciprocal) == reciprocal_bytes && sizeof(double) == reciprocal_bytes,
              "either form of a reciprocal fills its 8 bytes");

// Sets cells low to high - 1 to 2000 (0 <= low <= high <= spigot_cells): by
// default all of them, the table that the passes start from.
void spigot_fill(uint16_t* cells, unsigned low = 0, unsigned high = spigot_cells);

// Fills the reciprocal of the radix of every cell i from low to high - 1
// (1 <= low <= high <= spigot_cells; by default all that have one), a table
// of spigot_cells entries of reciprocal_bytes from cell 0 on: the scalar
// sweep's RadixReciprocal, and the vector kernels' double.
void prepare_reciprocals(void* reciprocals, unsigned low = 1, unsigned high = spigot_cells);
void prepare_double_reciprocals(void* reciprocals, unsigned low = 1, unsigned high = spigot_cells);

// Whether this build holds a kernel of the level (levels.h) for the sweep of
// a batch of passes over a block of cells, and the processor runs it: every
// build holds the plain one, in standard C++, which every machine runs.
bool spigot_level_runs(Level level);

// The fastest level that runs here: a run asks once, at its start.
Level spigot_fastest_level();

// A run of the spigot: the table and its cells' reciprocals, spigot_cells of
// each (reciprocals of reciprocal_bytes, in its kernel's form), which the run
// fills, where the groups go, how many passes to run from the filled table
// (0 to spigot_passes, which is all of them), on how many threads (1: the
// calling thread alone), the memory of the run's state, of
// spigot_state_bytes(), and the level of its sweeps' kernel, one that runs
// here.
struct SpigotRun {
    uint16_t* cells;
    void* reciprocals;
    std::FILE* out;
    int passes;
    int threads;
    void* state;
    Level level;
};

// The bytes of the state of spigot_run.
std::size_t spigot_state_bytes();

// Fills the table and its reciprocals, as spigot_fill and the kernel's
// prepare do, and runs the passes, writing each pass's group with "%04d" to
// out, flushed, as soon as the pass has ended, in pass order; leaves cell 0
// holding the next four digits. Returns false, and stops early, when a group
// cannot be written.
bool spigot_run(const SpigotRun& run);

// The thread count that pays for a whole run on this machine: its usable
// processors, but no more than the wavefront of passes keeps busy.
int spigot_threads();

#endif
