// The passes as a wavefront over the table. A batch of consecutive passes
// sweeps the table a block of cells at a time, from the top down, all of its
// passes side by side; the next batch follows a block behind, since each of
// its passes works on a cell right after the pass before it has left it.
// Batches go to the threads in order, each to the first that is free, and the
// thread that finishes a batch's bottom block writes that batch's groups of
// digits, in pass order, before it lets the next batch have the block: the
// writes keep their order without a printer.
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <thread>

#include "parallel.h"
#include "spigot.h"
#include "sweep.h"
#include "tuning.h"

namespace {

// Blocks small enough that the chain of bottom blocks, one batch after the
// other, stays short, and large enough that the wait for one pays.
constexpr unsigned block_cells = PI_SPIGOT_BLOCK_CELLS;
static_assert(block_cells >= 1, "a block holds one cell at least");
constexpr int block_count = (spigot_cells + block_cells - 1) / block_cells;
constexpr int batch_count_at_most = (spigot_passes + sweep_passes_at_most - 1) / sweep_passes_at_most;

// A batch cannot overtake the one before it, so a thread that the system
// holds back holds back every batch behind it: fewer threads than processors
// leave the spare ones to the system's own work.
constexpr int threads_at_most = PI_SPIGOT_THREADS_AT_MOST;
static_assert(threads_at_most >= 1, "a run has one thread at least");

// How far a batch has come: the lowest block it has finished (block j is
// cells [j * block_cells, (j + 1) * block_cells)), block_count before its
// first. A line of its own, so that batches at work do not share one.
struct alignas(64) BatchProgress {
    std::atomic<int> lowest_done;
};

struct Wavefront {
    const SpigotRun* run;
    int batch_count;
    std::atomic<int> next_batch;
    std::atomic<bool> failed;  // a group could not be written: every thread stops
    BatchProgress progress[batch_count_at_most];
};

// Writes the groups of digits of the passes whose carries out of cell 1 are `carries`.
bool write_groups(const SpigotRun& run, const uint32_t* carries, int count)
{
    for (int k = 0; k < count; ++k) {
        const int group = take_group(run.cells, carries[k]);
        if (std::fprintf(run.out, "%04d", group) < 0 || std::fflush(run.out) != 0 || std::ferror(run.out))
            return false;
    }
    return true;
}

// Waits until batch b has finished block j, or a write has failed (false).
bool wait_for(Wavefront& w, int b, int j)
{
    Wait wait{0};
    while (w.progress[b].lowest_done.load(std::memory_order_acquire) > j) {
        if (w.failed.load(std::memory_order_relaxed))
            return false;
        wait_a_round(wait);
    }
    return true;
}

// Batch b over the whole table; false when it stopped for a failed write.
bool run_batch(Wavefront& w, int b)
{
    const SpigotRun& run = *w.run;
    const int first = b * sweep_passes_at_most;
    const int count = std::min(sweep_passes_at_most, run.passes - first);
    const unsigned length = spigot_cells - spigot_step * static_cast<unsigned>(first);
    uint32_t accumulators[sweep_passes_at_most] = {};
    for (int j = static_cast<int>((length - 1) / block_cells); j >= 0; --j) {
        if (b > 0 && !wait_for(w, b - 1, j))
            return false;
        const unsigned low = std::max(j * block_cells, 1u);
        const unsigned high = std::min((j + 1) * block_cells, length);
        sweep_block(run.cells, run.reciprocals, first, count, low, high, accumulators);
        if (j == 0 && !write_groups(run, accumulators, count)) {
            w.failed.store(true, std::memory_order_relaxed);
            return false;
        }
        w.progress[b].lowest_done.store(j, std::memory_order_release);
    }
    return true;
}

// A thread's work: the next batch not yet taken, until none is left.
void run_batches(void* wavefront)
{
    Wavefront& w = *static_cast<Wavefront*>(wavefront);
    for (;;) {
        const int b = w.next_batch.fetch_add(1, std::memory_order_relaxed);
        if (b >= w.batch_count || !run_batch(w, b))
            return;
    }
}

}  // namespace

bool spigot_run(const SpigotRun& run)
{
    assert(run.passes >= 0 && run.passes <= spigot_passes);
    Wavefront w;
    w.run = &run;
    w.batch_count = (run.passes + sweep_passes_at_most - 1) / sweep_passes_at_most;
    w.next_batch.store(0, std::memory_order_relaxed);
    w.failed.store(false, std::memory_order_relaxed);
    for (int b = 0; b < w.batch_count; ++b)
        w.progress[b].lowest_done.store(block_count, std::memory_order_relaxed);
    // The calling thread starts the workers and waits for them; it works
    // itself only when it has none.
    std::thread workers[threads_at_most];
    const int started =
        run.threads > 1 ? start_threads(workers, std::min(run.threads, threads_at_most), run_batches, &w) : 0;
    if (started == 0)
        run_batches(&w);
    join_threads(workers, started);
    return !w.failed.load(std::memory_order_relaxed);
}

int spigot_threads()
{
    return std::min(usable_processors(), threads_at_most);
}
