// The series as a wavefront of passes. A batch of consecutive passes runs over
// one block of the words, all of its passes in turn while the block stays in
// the core's cache, then moves down to the next; the next batch follows a
// block behind. The scheduler hands the tasks, a batch over a block, to
// whichever thread is free.
//
// Each pass leaves a record of its remainders and lengths. The task of a
// batch's bottom block, the last of the batch, replays them: those tasks run
// in batch order, so the replay is in pass order, the same drift and the same
// progress line as the passes one after the other.
#include "series/wavefront.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "series/wavefront_passes.h"
#include "tuning.h"
#include "scheduler.h"

namespace {

constexpr int threads_at_most = PI_SERIES_THREADS_AT_MOST;
// Batches at work at once are at most the threads, and two more slots let the
// next ones start while the last reader of a slot ends.
constexpr int ring = threads_at_most + 2;
static_assert(ring <= wavefront_ring_at_most && threads_at_most <= wavefront_threads_at_most, "in the scheduler");
constexpr int blocks_at_most = PI_SERIES_BLOCKS_AT_MOST;
// The limbs of a block at the most.
constexpr unsigned block_limbs_at_most = 128;

// Total's carries out of one block, into the bottom limb of the block above.
struct BlockCarry {
    int64_t value;
};

// A batch slot: the batch at work, and what it left after each block for the
// batch after it.
struct alignas(64) Slot {
    BatchWork work;
    BatchStart after[blocks_at_most];
};

struct Engine {
    Wavefront wavefront;
    WavefrontShape shape;
    Replay* replay;
    // A block's carry is added to by its tasks only, which run one at a time.
    BlockCarry carries[blocks_at_most];
    Slot slots[ring];
};

// What the batch before batch b left after block j: for the first, the set-up.
BatchStart start_of(const Engine& e, int b, int j)
{
    if (b > 0)
        return e.slots[(b - 1) % ring].after[j];
    BatchStart start{};
    for (int k = 0; k < series_terms; ++k)
        start.lengths[k] = e.shape.fractions.term[k].length;
    start.live_deep = deep_terms;
    return start;
}

// Replays the records of batch b's passes in order, up to the one that ended
// the series, and writes their progress lines; ends the wavefront there.
void replay_batch(Engine& e, int b)
{
    const BatchWork& work = e.slots[b % ring].work;
    for (int q = 0; q < batch_passes; ++q) {
        const bool going = replay_pass(*e.replay, work.work[q].record);
        assert(going != work.work[q].last);
        if (!going) {
            wavefront_end(e.wavefront, b + 1);
            flush_progress(e.replay->progress);
            return;
        }
    }
    show_progress(e.replay->progress);
}

// Batch b over its step'th block from the top.
void run_task(Engine& e, const WavefrontTask& task)
{
    const WavefrontShape& s = e.shape;
    const int j = s.block_count - 1 - task.step;
    Slot& slot = e.slots[task.batch % ring];
    BatchWork& b = slot.work;
    if (task.step == 0)
        start_batch(b, 1 + task.batch * batch_passes);
    // The slot is the batch's own from its first step on (the scheduler's
    // invariant 4), and a block's carry is added to by one task at a time (3).
    assert(b.first == 1 + task.batch * batch_passes);
    b.before = start_of(e, task.batch, j);
    // The series ends only at the bottom block, where the replay finds the end.
    if (!run_block(s, b, static_cast<unsigned>(j), e.carries[j].value))
        assert(j == 0);
    slot.after[j] = batch_end(b);
    if (j == 0)
        replay_batch(e, task.batch);
}

// A thread's work: whatever task is ready, until the series has ended.
void run_tasks(void* engine)
{
    Engine& e = *static_cast<Engine*>(engine);
    WavefrontTask task = wavefront_no_task;
    while (wavefront_claim(e.wavefront, task)) {
        run_task(e, task);
        wavefront_finish(e.wavefront, task);
    }
}

// Settles total's carries out of the blocks, from the bottom up.
void settle_total(const Engine& e)
{
    const WavefrontShape& s = e.shape;
    int64_t carry = 0;
    for (int j = 0; j < s.block_count; ++j) {
        const unsigned low = static_cast<unsigned>(j) * s.block_limbs;
        carry = carry_into_block(s.fractions.total.words, low, std::min(low + s.block_limbs, s.limbs), carry);
        carry += e.carries[j].value;
    }
    assert(carry == 0);
}

}  // namespace

std::size_t series_wavefront_bytes()
{
    return sizeof(Engine);
}

void run_wavefront(SeriesFractions& fractions, uint16_t precision_words, int threads, Replay& replay, void* memory)
{
    Engine& e = *new (memory) Engine;
    WavefrontShape& s = e.shape;
    s.fractions = fractions;
    s.limbs = (precision_words + limb_words - 1) / limb_words;
    // Some sixty blocks keep the wavefront deep enough for the threads until
    // late in the run; larger ones cost less to wait for. Whole 64-byte lines.
    s.block_limbs = std::min(((s.limbs + blocks_at_most - 1) / blocks_at_most + 7) / 8 * 8, block_limbs_at_most);
    s.block_count = static_cast<int>((s.limbs + s.block_limbs - 1) / s.block_limbs);
    assert(s.block_count <= blocks_at_most);
    e.replay = &replay;
    for (BlockCarry& c : e.carries)
        c.value = 0;
    // The passes run out before odd divisors pass 65535: 32767 passes at the most.
    wavefront_prepare(e.wavefront, s.block_count, ring, (32767 + batch_passes - 1) / batch_passes + 1);
    wavefront_run(std::min(threads, threads_at_most), run_tasks, &e);
    settle_total(e);
    e.~Engine();
}
