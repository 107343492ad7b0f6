// pi-spigot's run served by the straightforward passes, one after the other on
// the calling thread: linked into pi-spigot-reference in place of the fast
// one, as the baseline that the benchmarks measure pi-spigot against.
#include <cassert>

#include "reference_spigot.h"
#include "spigot.h"

bool spigot_run(const SpigotRun& run)
{
    assert(run.passes >= 0 && run.passes <= spigot_passes);
    spigot_fill(run.cells);
    prepare_reciprocals(run.reciprocals);
    for (int pass = 0; pass < run.passes; ++pass) {
        uint16_t group = 0;
        reference::run_spigot_passes(run.cells, pass, 1, &group);
        if (std::fprintf(run.out, "%04d", group) < 0 || std::fflush(run.out) != 0 || std::ferror(run.out))
            return false;
    }
    return true;
}

// The passes one after the other keep no state: a byte keeps the program's
// memory in the same shape.
std::size_t spigot_state_bytes()
{
    return 1;
}

int spigot_threads()
{
    return 1;
}
