// pi-spigot: prints the first 8865 digits of pi, "3141592653...", four at a
// time as they are found. Takes no input; arguments are ignored.
#include <cstdint>
#include <cstdio>

#include "parallel.h"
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
    // A thread's end that unmapped a heap of its own held up all others: the
    // run's threads ended 0.5 ms later than with one heap among them.
    share_heap_among_threads();
    // The run's memory, taken before anything is written and given back
    // newest first: the table, its radixes' reciprocals, the wavefront's state.
    const std::size_t bytes[] = {spigot_cells * sizeof(uint16_t), spigot_cells * reciprocal_bytes,
                                 spigot_state_bytes()};
    constexpr int blocks = sizeof bytes / sizeof bytes[0];
    void* block[blocks];
    for (int k = 0; k < blocks; ++k) {
        block[k] = take_block(bytes[k]);
        if (block[k] == nullptr) {
            while (k-- > 0)
                release_block(block[k]);
            std::fputs("not enough memory!\n", stderr);
            return status_no_memory;
        }
    }
    uint16_t* cells = static_cast<uint16_t*>(block[0]);
    bool ok = spigot_run(
        SpigotRun{cells, block[1], stdout, spigot_passes, spigot_threads(), block[2], spigot_fastest_level()});
    // After the last pass cell 0 holds the next four digits; the first of them ends the run.
    if (ok)
        ok = std::printf("%01d", cells[0] / 1000) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
    for (int k = blocks; k-- > 0;)
        release_block(block[k]);
    // The run's threads end with its memory, so that nothing is left at the end.
    crew_end();
    if (!ok) {
        std::fputs("cannot write the digits!\n", stderr);
        return status_write_failed;
    }
    return status_done;
}
