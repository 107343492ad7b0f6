#include "table.h"

#include <cstdlib>

uint16_t* take_table(uint16_t cells)
{
    return static_cast<uint16_t*>(std::malloc(cells * sizeof(uint16_t)));
}

void release_table(uint16_t* table)
{
    std::free(table);
}
