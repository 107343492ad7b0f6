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

}  // namespace

int main()
{
    uint16_t* cells = static_cast<uint16_t*>(take_block(spigot_cells * sizeof(uint16_t)));
    RadixReciprocal* reciprocals =
        cells != nullptr ? static_cast<RadixReciprocal*>(take_block(spigot_cells * sizeof(RadixReciprocal))) : nullptr;
    if (reciprocals == nullptr) {
        release_block(cells);
        std::fputs("not enough memory!\n", stderr);
        return status_no_memory;
    }
    spigot_fill(cells);
    prepare_reciprocals(reciprocals);
    bool ok = spigot_run(SpigotRun{cells, reciprocals, stdout, spigot_passes, spigot_threads()});
    // After the last pass cell 0 holds the next four digits; the first of them ends the run.
    if (ok)
        ok = std::printf("%01d", cells[0] / 1000) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
    release_block(reciprocals);
    release_block(cells);
    if (!ok) {
        std::fputs("cannot write the digits!\n", stderr);
        return status_write_failed;
    }
    return status_done;
}
