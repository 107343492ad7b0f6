// The passes as a wavefront over the table. A batch of consecutive passes
// sweeps the table a block of cells at a time, from the top down, all of its
// passes side by side; the next batch follows a block behind, since each of
// its passes works on a cell right after the pass before it has left it. The
// scheduler hands the tasks, a batch over a block, to whichever thread is
// free, and the task of a batch's bottom block writes that batch's groups of
// digits, in pass order: those tasks run in batch order, so the writes keep
// their order without a printer.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <memory>
#include <new>

#include "parallel.h"
#include "scheduler.h"
#include "spigot.h"
#include "sweep.h"
#include "tuning.h"

namespace {

// Blocks small enough that the chain of bottom blocks, one batch after the
// other, stays short, and large enough that the wait for one pays.
constexpr unsigned block_cells = PI_SPIGOT_BLOCK_CELLS;
static_assert(block_cells >= 1, "a block holds one cell at least");
constexpr int block_count = (spigot_cells + block_cells - 1) / block_cells;

constexpr int threads_at_most = PI_SPIGOT_THREADS_AT_MOST;
static_assert(threads_at_most >= 1 && threads_at_most <= wavefront_threads_at_most, "a run has one thread at least");
// A batch's state is small: as many slots as the scheduler has, so that
// batches can start far ahead of one that the system holds back.
constexpr int ring = wavefront_ring_at_most;

// A batch at work: the weighted carries of its passes from one block to the next.
struct alignas(64) Batch {
    uint32_t accumulators[sweep_kernel_passes_at_most];
};

struct Spigot {
    Wavefront wavefront;
    const SpigotRun* run;
    int batch_passes;
    bool failed;  // a group could not be written; read once the threads have ended
    Batch batches[ring];
};

// Writes the groups of digits of the passes whose carries out of cell 1
// (their weighted carries there, times 1) are `carries`.
bool write_groups(const SpigotRun& run, const uint32_t* carries, int count)
{
    for (int k = 0; k < count; ++k) {
        const int group = take_group(run.cells, carries[k]);
        if (std::fprintf(run.out, "%04d", group) < 0 || std::fflush(run.out) != 0 || std::ferror(run.out))
            return false;
    }
    return true;
}

// Batch b over its step'th block from the top, if its passes reach that block.
void run_task(Spigot& s, const WavefrontTask& task)
{
    const SpigotRun& run = *s.run;
    const int first = task.batch * s.batch_passes;
    const int count = std::min(s.batch_passes, run.passes - first);
    const unsigned length = pass_length(first);
    const unsigned j = static_cast<unsigned>(block_count - 1 - task.step);
    uint32_t* accumulators = s.batches[task.batch % ring].accumulators;
    if (task.step == 0)
        std::fill(accumulators, accumulators + sweep_kernel_passes_at_most, 0);
    if (j * block_cells >= length)
        return;  // above the batch's top cell
    const unsigned low = std::max(j * block_cells, 1u);
    const unsigned high = std::min((j + 1) * block_cells, length);
    sweep_kernel_block(run.kernel, run.cells, run.reciprocals, first, count, low, high, accumulators);
    if (j == 0 && !write_groups(run, accumulators, count)) {
        s.failed = true;
        wavefront_stop(s.wavefront);
    }
}

// A thread's work: whatever task is ready, until none is left or a write failed.
void run_tasks(void* spigot)
{
    Spigot& s = *static_cast<Spigot*>(spigot);
    WavefrontTask task = wavefront_no_task;
    while (wavefront_claim(s.wavefront, task)) {
        run_task(s, task);
        wavefront_finish(s.wavefront, task);
    }
}

}  // namespace

std::size_t spigot_state_bytes()
{
    return sizeof(Spigot) + alignof(Spigot) - 1;  // room to align it
}

bool spigot_run(const SpigotRun& run)
{
    assert(run.passes >= 0 && run.passes <= spigot_passes && run.threads >= 1 && spigot_kernel_runs(run.kernel));
    void* at = run.state;
    std::size_t space = spigot_state_bytes();
    Spigot& s = *new (std::align(alignof(Spigot), sizeof(Spigot), at, space)) Spigot;
    s.run = &run;
    s.batch_passes = sweep_kernel_passes(run.kernel);
    s.failed = false;
    wavefront_prepare(s.wavefront, block_count, ring, (run.passes + s.batch_passes - 1) / s.batch_passes);
    wavefront_run(s.wavefront, std::min(run.threads, threads_at_most), run_tasks, &s);
    const bool written = !s.failed;
    s.~Spigot();
    return written;
}

int spigot_threads()
{
    return std::min(usable_processors(), threads_at_most);
}
