// The series as a wavefront of passes. A batch of consecutive passes runs over
// one block of the words, all of its passes in turn while the block stays in
// the core's cache, then moves down to the next; the next batch, on another
// thread, follows a block behind.
//
// Each pass leaves a record of its remainders and lengths, replayed in pass
// order by the starting thread while the others run: the same drift and the
// same progress line as the passes one after the other.
#include "series/wavefront.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <new>
#include <thread>

#include "parallel.h"
#include "series/wavefront_passes.h"

namespace {

constexpr int threads_at_most = wavefront_threads_at_most;
// Batches at work at once are at most the threads; their shared state is a ring.
constexpr int ring_batches = threads_at_most + 2;
constexpr int ring_records = ring_batches * batch_passes;
constexpr int blocks_at_most = PI_SERIES_BLOCKS_AT_MOST;

// What a batch leaves for the next one: how far it has come, and the lengths
// and deeper terms still worked after its last pass. Batch b, in slot
// b % ring_batches, has finished blocks top down to j when progress reaches
// progress_mark(b, j): the marks only grow, from one batch of a slot to the next.
struct alignas(64) BatchShared {
    std::atomic<int> progress;
    std::atomic<int32_t> lengths[series_terms];
    std::atomic<int> live_deep;
};

struct alignas(64) RecordSlot {
    std::atomic<int> pass;  // the pass whose record the slot holds, once it is complete
    PassRecord record;
};

// Total's carries out of one block, into the bottom limb of the block above.
struct alignas(64) BlockCarry {
    int64_t value;
};

// A batch at work, on lines of its own.
struct alignas(64) Batch {
    BatchWork work;
};

// An atomic counter on a line of its own, so that writing it disturbs no other.
struct alignas(64) Counter {
    std::atomic<int> value;
};

struct Engine {
    WavefrontShape shape;
    Counter next_batch;
    Counter last_pass;  // the pass that ended the series; 0 before
    Counter replayed;   // records replayed so far
    Counter next_worker;
    BlockCarry carries[blocks_at_most];
    BatchShared batches[ring_batches];
    RecordSlot records[ring_records];
    Batch work[threads_at_most + 1];  // each worker's batch at work, then the calling thread's
};

int progress_mark(const Engine& e, int batch, int block)
{
    return batch * (e.shape.block_count + 1) + (e.shape.block_count - block);
}

// What the batch before batch b left, once it has finished the block b is to work.
BatchStart start_of(const Engine& e, int b)
{
    BatchStart start{};
    if (b == 0) {
        for (int k = 0; k < series_terms; ++k)
            start.lengths[k] = e.shape.fractions.term[k].length;  // as set up
        start.live_deep = deep_terms;
        return start;
    }
    const BatchShared& before = e.batches[(b - 1) % ring_batches];
    for (int k = 0; k < series_terms; ++k)
        start.lengths[k] = before.lengths[k].load(std::memory_order_relaxed);
    start.live_deep = before.live_deep.load(std::memory_order_relaxed);
    return start;
}

// The record of a pass, complete: into its slot, once the replay has freed it.
void publish_record(Engine& e, int pass, const PassRecord& record)
{
    Wait wait{0};
    while (e.replayed.value.load(std::memory_order_acquire) < pass - ring_records)
        wait_a_round(wait);
    RecordSlot& slot = e.records[pass % ring_records];
    slot.record = record;
    slot.pass.store(pass, std::memory_order_release);
}

// Batch `index` over the arrays, a block behind the batch before.
void run_batch(Engine& e, Batch& batch, int index)
{
    const WavefrontShape& s = e.shape;
    BatchWork& b = batch.work;
    start_batch(b, 1 + index * batch_passes);
    BatchShared& shared = e.batches[index % ring_batches];
    const BatchShared* before = index > 0 ? &e.batches[(index - 1) % ring_batches] : nullptr;
    bool going = true;
    for (int j = s.block_count - 1; j >= 0; --j) {
        if (before != nullptr) {
            Wait wait{0};
            while (before->progress.load(std::memory_order_acquire) < progress_mark(e, index - 1, j))
                wait_a_round(wait);
        }
        b.before = start_of(e, index);
        const int ended = e.last_pass.value.load(std::memory_order_acquire);
        if (going && ended != 0 && ended < b.first)
            going = false;
        if (going) {
            going = run_block(s, b, static_cast<unsigned>(j), e.carries[j].value);
            if (j == 0) {
                int q = 0;
                for (; q < batch_passes && !b.work[q].last; ++q)
                    publish_record(e, b.first + q, b.work[q].record);
                if (!going) {
                    publish_record(e, b.first + q, b.work[q].record);
                    e.last_pass.value.store(b.first + q, std::memory_order_release);
                }
            }
        }
        const BatchStart end = batch_end(b);
        for (int k = 0; k < series_terms; ++k)
            shared.lengths[k].store(end.lengths[k], std::memory_order_relaxed);
        if (j == 0)
            shared.live_deep.store(end.live_deep, std::memory_order_relaxed);
        shared.progress.store(progress_mark(e, index, j), std::memory_order_release);
    }
}

// A worker's loop: the next batch not yet taken, until the series has ended.
void run_batches(void* engine)
{
    Engine& e = *static_cast<Engine*>(engine);
    Batch& b = e.work[e.next_worker.value.fetch_add(1, std::memory_order_relaxed)];
    for (;;) {
        const int index = e.next_batch.value.fetch_add(1, std::memory_order_relaxed);
        const int ended = e.last_pass.value.load(std::memory_order_acquire);
        if (ended != 0 && ended < 1 + index * batch_passes)
            return;
        // At most `threads` batches are at work, and they end in order: the
        // batch that last had this slot, and the one after it, are done.
        run_batch(e, b, index);
    }
}

// Replays the records ready from pass `next` on; returns the next to replay,
// 0 once the series has ended.
int replay_ready(Engine& e, Replay& replay, int next, bool wait_for_it)
{
    for (;;) {
        RecordSlot& slot = e.records[next % ring_records];
        if (slot.pass.load(std::memory_order_acquire) != next) {
            // The lines so far go out while the next pass is under way.
            flush_progress(replay.progress);
            if (!wait_for_it)
                return next;
            Wait wait{0};
            while (slot.pass.load(std::memory_order_acquire) != next)
                wait_a_round(wait);
        }
        const bool going = replay_pass(replay, slot.record);
        e.replayed.value.store(next, std::memory_order_release);
        if (!going) {
            flush_progress(replay.progress);
            return 0;
        }
        ++next;
    }
}

// Settles total's carries out of the blocks, from the bottom up.
void settle_total(Engine& e)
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

bool run_wavefront(SeriesFractions& fractions, uint16_t precision_words, int threads, Replay& replay)
{
    // Off the stack, which may not grow as far under a limit on memory.
    Engine* engine = new (std::nothrow) Engine;
    if (engine == nullptr)
        return false;
    Engine& e = *engine;
    WavefrontShape& s = e.shape;
    s.fractions = fractions;
    s.limbs = (precision_words + limb_words - 1) / limb_words;
    // Some sixty blocks keep the wavefront deep enough for the threads until
    // late in the run; larger ones cost less to wait for. Whole 64-byte lines.
    s.block_limbs = std::min(((s.limbs + blocks_at_most - 1) / blocks_at_most + 7) / 8 * 8,
                             unsigned{PI_SERIES_BLOCK_LIMBS_AT_MOST});
    s.block_count = static_cast<int>((s.limbs + s.block_limbs - 1) / s.block_limbs);
    assert(s.block_count <= blocks_at_most);
    e.next_batch.value.store(0, std::memory_order_relaxed);
    e.next_worker.value.store(0, std::memory_order_relaxed);
    e.last_pass.value.store(0, std::memory_order_relaxed);
    e.replayed.value.store(0, std::memory_order_relaxed);
    for (BlockCarry& c : e.carries)
        c.value = 0;
    for (BatchShared& b : e.batches)
        b.progress.store(0, std::memory_order_relaxed);
    for (RecordSlot& r : e.records)
        r.pass.store(0, std::memory_order_relaxed);

    std::thread workers[threads_at_most];
    const int started = threads > 1 ? start_threads(workers, std::min(threads, threads_at_most), run_batches, &e) : 0;
    if (started == 0) {
        // No worker: the batches one after the other, each replayed once done.
        int next = 1;
        for (int index = 0; next != 0; ++index) {
            run_batch(e, e.work[threads_at_most], index);
            next = replay_ready(e, replay, next, false);
        }
    } else {
        replay_ready(e, replay, 1, true);
        join_threads(workers, started);
    }
    settle_total(e);
    delete engine;
    return true;
}
