// A stand-in for pi-spigot's table that is not there when PI_FAIL_ALLOCATION=1:
// linked into a test build of the program in place of the real one.
#include <cstdlib>
#include <cstring>

#include "table.h"

uint16_t* take_table(uint16_t cells)
{
    const char* fail = std::getenv("PI_FAIL_ALLOCATION");
    if (fail != nullptr && std::strcmp(fail, "1") == 0)
        return nullptr;
    return static_cast<uint16_t*>(std::malloc(cells * sizeof(uint16_t)));
}

void release_table(uint16_t* table)
{
    std::free(table);
}
