// The passes as a wavefront over the table. A batch of consecutive passes
// sweeps the table a block of cells at a time, from the top down, all of its
// passes side by side; the next batch follows a block behind, since each of its
// passes works on a cell right after the pass before it has left it. On one
// thread, where every block of a batch is ready when it starts, a task takes
// the whole batch and sweeps it at once: the edges of a sweep, where the
// passes enter it and leave it, come once for the batch, not once a block. The first
// batch of the wavefront fills the table, a block at a time, so that the passes
// start as soon as its top block is there and the threads that start meanwhile
// share the rest of it. The scheduler hands the tasks, a batch over a block, to
// whichever thread is free. The task of a batch's bottom block takes the
// batch's groups of digits out of the table, and a last step of the batch,
// after its bottom block, writes them in pass order: those steps run in batch
// order, so the writes keep their order without a printer, and the next batch's
// bottom block does not wait for them.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <memory>
#include <new>

#include "output_platform.h"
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

// The steps of a batch: its blocks from the top down, then its writes.
constexpr int write_step = block_count;
constexpr int batch_steps = block_count + 1;

// A batch at work: the weighted carries of its groups of passes from one
// block to the next, then its groups of digits until they are written.
struct alignas(64) Batch {
    uint64_t accumulators[sweep_kernel_carries_at_most];
    uint16_t groups[sweep_kernel_passes_at_most];
};

struct Spigot {
    Wavefront wavefront;
    const SpigotRun* run;
    SweepKernel kernel;
    int steps_a_task;  // the steps of a batch that a task takes at the most
    Batch batches[ring];
};

// Writes groups of digits, each with a write of its own, as "%04d" would
// give them. The writes, one after the other, bound a whole run: a program
// of 2217 of them to a pipe took 0.9 times as long with std::fwrite as with
// std::fprintf, and whole runs with a system call a group, past the stream,
// 0.97 to 0.98 of the time of std::fwrite and std::fflush on one processor
// and 0.93 to 0.98 on four (output_platform.h).
bool write_groups(const SpigotRun& run, const uint16_t* groups, int count)
{
    for (int k = 0; k < count; ++k) {
        const unsigned group = groups[k];
        const char digits[4] = {static_cast<char>('0' + group / 1000), static_cast<char>('0' + group / 100 % 10),
                                static_cast<char>('0' + group / 10 % 10), static_cast<char>('0' + group % 10)};
        if (!output_platform::write_out(run.out, digits, sizeof digits))
            return false;
    }
    return true;
}

// The table's step'th block from the top, its cells and their reciprocals in
// the kernel's form.
void fill_block(const Spigot& s, int step)
{
    const SpigotRun& run = *s.run;
    if (step == write_step)
        return;
    const unsigned j = static_cast<unsigned>(block_count - 1 - step);
    const unsigned low = j * block_cells;
    const unsigned high = std::min((j + 1) * block_cells, unsigned{spigot_cells});
    spigot_fill(run.cells, low, high);
    s.kernel.prepare(run.reciprocals, std::max(low, 1u), high);
}

// Batch 0 over its step'th block: the table's. Batch b > 0 over its steps
// `first` to last.step, the blocks from the top down, if its passes reach
// them; after the bottom one, its writes.
void run_task(Spigot& s, int first, const WavefrontTask& last)
{
    const SpigotRun& run = *s.run;
    if (last.batch == 0) {
        fill_block(s, last.step);
        return;
    }
    const int first_pass = (last.batch - 1) * s.kernel.passes;
    const int count = std::min(s.kernel.passes, run.passes - first_pass);
    Batch& batch = s.batches[last.batch % ring];
    const int last_block = std::min(last.step, write_step - 1);
    if (first <= last_block) {
        const int a_carry = s.kernel.passes_a_carry;
        if (first == 0)
            std::fill(batch.accumulators, batch.accumulators + (count + a_carry - 1) / a_carry, 0);
        const unsigned top = static_cast<unsigned>(block_count - 1 - first);
        const unsigned bottom = static_cast<unsigned>(block_count - 1 - last_block);
        const unsigned low = std::max(bottom * block_cells, 1u);
        const unsigned high = std::min((top + 1) * block_cells, pass_length(first_pass));
        if (low < high)
            s.kernel.sweep(run.cells, run.reciprocals, first_pass, count, low, high, batch.accumulators);
        // The carries out of cell 1 (the weighted ones there, times 1) make
        // the groups, in pass order: the next batch's bottom block waits for
        // cell 0.
        if (bottom == 0)
            for (int k = 0; k < count; k += a_carry)
                take_groups(run.cells, batch.accumulators[k / a_carry], std::min(a_carry, count - k),
                            batch.groups + k);
    }
    if (last.step == write_step && !write_groups(run, batch.groups, count))
        wavefront_stop(s.wavefront);
}

// A thread's work: whatever task is ready, until none is left or a write failed.
void run_tasks(void* spigot)
{
    Spigot& s = *static_cast<Spigot*>(spigot);
    WavefrontTask task = wavefront_no_task;
    while (wavefront_claim(s.wavefront, task)) {
        const int first = task.step;
        if (task.batch > 0)
            for (int taken = 1; taken < s.steps_a_task && wavefront_claim_next(s.wavefront, task);)
                ++taken;
        run_task(s, first, task);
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
    assert(run.passes >= 0 && run.passes <= spigot_passes && run.threads >= 1 && spigot_level_runs(run.level));
    void* at = run.state;
    std::size_t space = spigot_state_bytes();
    Spigot& s = *new (std::align(alignof(Spigot), sizeof(Spigot), at, space)) Spigot;
    s.run = &run;
    s.kernel = sweep_kernels[run.level];
    const int threads = std::min(run.threads, threads_at_most);
    // One thread finds every block of a batch ready, its writes included. On
    // more, a task of two blocks or more was no faster than one of as many
    // cells (on 4 processors, 0.97 to 1.64 of the time of a block a task).
    s.steps_a_task = threads == 1 ? batch_steps : 1;
    wavefront_prepare(s.wavefront, batch_steps, ring, 1 + (run.passes + s.kernel.passes - 1) / s.kernel.passes);
    // The groups follow whatever the stream holds; a stream that cannot take
    // it takes no group.
    bool written = std::fflush(run.out) == 0;
    if (written)
        wavefront_run(threads, run_tasks, &s);
    // The run stops only when a group cannot be written.
    written = written && !wavefront_stopped(s.wavefront);
    s.~Spigot();
    return written;
}

int spigot_threads()
{
    return std::min(usable_processors(), threads_at_most);
}
