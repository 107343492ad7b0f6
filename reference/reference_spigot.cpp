#include "reference_spigot.h"

#include <cassert>

namespace reference {

uint32_t spigot_sweep(uint16_t* cells, uint16_t active)
{
    // At most 1222268330 before a division: the accumulator stays below 2^31.
    uint32_t accumulator = 0;
    for (uint32_t i = active - 1u; i >= 1; --i) {
        uint32_t radix = 2 * i + 1;
        accumulator = accumulator * (i + 1) + uint32_t{cells[i]} * 10000;
        cells[i] = static_cast<uint16_t>(accumulator % radix);
        accumulator /= radix;
    }
    return accumulator;
}

uint16_t spigot_group(uint16_t* cells, uint32_t carry)
{
    uint32_t group = cells[0] + carry / 10000;
    assert(group <= 9999);
    cells[0] = static_cast<uint16_t>(carry % 10000);
    return static_cast<uint16_t>(group);
}

}  // namespace reference
