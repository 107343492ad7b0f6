/*
 * Runs the passes in place over one table of mixed-radix cells, so they must come in order: each
 * starts from the remainders the previous one left.
 */
#include "reference_spigot.h"

#include <cassert>

#include "spigot.h"

namespace reference {

void run_spigot_passes(uint16_t* cells, int first, int count, uint16_t* groups)
{
    assert(first >= 0 && count >= 0 && first + count <= spigot_passes);
    for (int k = 0; k < count; ++k) {
        const uint32_t active = spigot_cells - spigot_step * static_cast<uint32_t>(first + k);
        // At most 1222268330 before a division: the carry stays below 2^31.
        uint32_t carry = 0;
        for (uint32_t i = active - 1; i >= 1; --i) {
            const uint32_t radix = 2 * i + 1;
            carry = carry * (i + 1) + uint32_t{cells[i]} * 10000;
            cells[i] = static_cast<uint16_t>(carry % radix);
            carry /= radix;
        }
        // A final carry of 14159 adds 1 to the digits held in cell 0 and leaves 4159 there.
        groups[k] = static_cast<uint16_t>(cells[0] + carry / 10000);
        cells[0] = static_cast<uint16_t>(carry % 10000);
    }
}

}  // namespace reference
