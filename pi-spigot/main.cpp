// pi-spigot: prints the first 8865 digits of pi, "3141592653...", four at a
// time as they are found. Takes no input; arguments are ignored.
#include <cstdint>
#include <cstdio>

#include "spigot.h"
#include "table.h"

namespace {

enum Status {
    status_done = 0,
    status_no_memory = 1,
    status_write_failed = 2,
};

// Every group goes out as soon as it is known; a stream that cannot take it
// ends the run.
bool written()
{
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

}  // namespace

int main()
{
    uint16_t* cells = take_table(spigot_cells);
    if (cells == nullptr) {
        std::fputs("not enough memory!\n", stderr);
        return status_no_memory;
    }
    spigot_fill(cells);
    bool ok = true;
    for (uint16_t active = spigot_cells; active > 0 && ok; active -= spigot_step) {
        std::printf("%04d", spigot_group(cells, spigot_sweep(cells, active)));
        ok = written();
    }
    // After the last pass cell 0 holds the next four digits; the first of them ends the run.
    if (ok) {
        std::printf("%01d", cells[0] / 1000);
        ok = written();
    }
    release_table(cells);
    if (!ok) {
        std::fputs("cannot write the digits!\n", stderr);
        return status_write_failed;
    }
    return status_done;
}
