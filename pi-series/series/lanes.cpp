// The series as lanes: a wavefront of batches of passes over blocks of rows,
// each batch's passes the lanes of a kernel (lanes_block.h) that runs all of a
// pass at once, the scheduler handing the tasks, a batch over a block, to
// whichever thread is free.
//
// The records are held in rows of two words, as doubles: the terms as they
// are, with term1's integer part 3 in the row above its words, and total as
// an exact sum that each pass adds its share to, carried into words once at
// the end. Each division truncates as the word-by-word engines' do, so each
// division's remainder, and so the drift, are theirs.
//
// A pass's lengths are the words up to its quotients' highest non-zero word:
// a division by a divisor below 2^16 leaves the top word, or the one below
// it, non-zero, and so do two of them. Its lanes look for them only where
// they may lie: from the block where the batch before found its own, until
// each lane has found one. A block in which the batch before found none is
// all 0 in every term for this batch, and is skipped.
//
// The task of a batch's bottom block, the last of the batch, makes the
// records of its passes and replays them: those tasks run in batch order, so
// the replay is in pass order.
//
// A pass after the one that ends the series runs in its batch, and in the
// batches already under way, but adds nothing to total: it ends when term1
// runs out, and then every term has, or when the combined term, below its odd
// divisor, comes out 0; then the terms only shrink and the divisors grow.
#include "series/lanes.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "parallel.h"
#include "scheduler.h"
#include "series/lanes_block.h"
#include "tuning.h"

namespace {

constexpr int threads_at_most = PI_SERIES_THREADS_AT_MOST;
// As in the word-by-word wavefront: two slots more than the threads.
constexpr int ring_at_most = threads_at_most + 2;
static_assert(ring_at_most <= wavefront_ring_at_most && threads_at_most <= wavefront_threads_at_most, "in the scheduler");
// The blocks at the most, which size each slot's record of what its batch left.
constexpr int blocks_at_most = 128;
static_assert(PI_SERIES_LANE_BLOCKS_AT_MOST <= blocks_at_most, "a record for every block");

// What a batch's last pass had found of its lengths once the batch left a
// block: for the next batch, where to look for its own.
struct BatchAfter {
    double length[series_terms];
};

struct alignas(64) Slot {
    LaneState state;
    bool found[series_terms];  // every lane has found its length of the term
    BatchAfter after[blocks_at_most];
};

struct Engine {
    Wavefront wavefront;
    LanesKernel kernel;
    LaneRows rows;
    unsigned row_count;
    unsigned block_rows;
    int block_count;
    BatchAfter set_up;  // the lengths before the first pass
    Replay* replay;
    // The slots in use: two more than the run's threads, so that a run on
    // few threads touches the memory of few, each some 8 KB, and takes no
    // page faults for the rest.
    int ring;
    // The blocks that a task takes at the most, of a batch's ready ones: few
    // enough that the batches behind it find work.
    int blocks_a_task;
    Slot slots[ring_at_most];
};

// The rows of a run: one more than the words take, for term1's integer part.
unsigned row_count_for(uint16_t precision_words)
{
    return precision_words / 2u + 1u;
}

// The rows of each array: whole 64-byte lines.
unsigned array_rows(uint16_t precision_words)
{
    return (row_count_for(precision_words) + 7u) / 8u * 8u;
}

// The rows of `words`, words [0, precision_words) and 0 above.
void take_rows(double* rows, const uint16_t* words, uint16_t precision_words)
{
    const unsigned count = row_count_for(precision_words);
    for (unsigned r = 0; r < count; ++r) {
        const unsigned low = 2 * r, high = low + 1;
        rows[r] = double(low < precision_words ? words[low] : 0) +
                  65536.0 * double(high < precision_words ? words[high] : 0);
    }
}

// Carries total's rows into its words: total lies in [0, 1).
void carry_total(uint16_t* words, const double* rows, uint16_t precision_words)
{
    const unsigned count = row_count_for(precision_words);
    int64_t carry = 0;
    for (unsigned r = 0; r < count; ++r) {
        const int64_t value = static_cast<int64_t>(rows[r]) + carry;
        const int64_t row = value & 0xffffffff;
        carry = (value - row) / 4294967296;
        const unsigned low = 2 * r, high = low + 1;
        const uint16_t words_of_row[2] = {static_cast<uint16_t>(row), static_cast<uint16_t>(row >> 16)};
        if (low < precision_words)
            words[low] = words_of_row[0];
        else
            assert(words_of_row[0] == 0);
        if (high < precision_words)
            words[high] = words_of_row[1];
        else
            assert(words_of_row[1] == 0);
    }
    assert(carry == 0);
}

// Readies a slot for batch b, whose lane L is pass 1 + b batch_lanes + L.
void start_batch(Slot& slot, int b)
{
    LaneState& s = slot.state;
    s = LaneState{};
    for (int lane = 0; lane < batch_lanes; ++lane) {
        const int odd = 2 * (1 + b * batch_lanes + lane) + 1;
        assert(odd < lane_odd_divisors_below);
        s.odd_divisor[lane] = odd;
        s.odd_inverse[lane] = 1.0 / odd;
        s.sign[lane] = odd % 4 == 3 ? -1 : 1;
    }
    for (bool& f : slot.found)
        f = false;
}

// Lane L's pass record, once the batch has done every block.
PassRecord pass_record(const LaneState& s, int lane)
{
    const auto remainder = [&](LaneChain c) { return static_cast<uint32_t>(s.remainder[c][lane]); };
    PassRecord record{};
    record.term1_remainder = remainder(chain_term1);
    record.term1_length = static_cast<uint16_t>(s.length[0][lane]);
    record.deep_remainders[0] = remainder(chain_term2);
    record.deep_remainders[1] = static_cast<uint32_t>(s.remainder[chain_term3_first][lane] +
                                                      double{deep_divisors[1]} * s.remainder[chain_term3][lane]);
    record.deep_remainders[2] = static_cast<uint32_t>(s.remainder[chain_term4_first][lane] +
                                                      double{deep_divisors[2]} * s.remainder[chain_term4][lane]);
    for (int k = 0; k < deep_terms; ++k) {
        record.deep_lengths[k] = static_cast<uint16_t>(s.length[1 + k][lane]);
        // The deeper terms run out in their order, each far smaller than the
        // one before: one that takes no more part is 0, as the combined term
        // takes them all.
        assert(k == 0 || record.deep_lengths[k - 1] != 0 || record.deep_lengths[k] == 0);
    }
    record.combined_remainder = remainder(chain_combined);
    // With term1 one word long, so is the combined term, and its one row is 0
    // exactly when it lies below the odd divisor.
    record.combined_empty = record.term1_length == 1 && s.length[combined_length][lane] == 0;
    return record;
}

// Replays the records of batch b's passes in order, up to the one that ended
// the series, and writes their progress lines. Returns false once the series
// has ended.
bool replay_batch(Engine& e, int b)
{
    const LaneState& s = e.slots[b % e.ring].state;
    bool going_on = true;
    for (int lane = 0; lane < batch_lanes && going_on; ++lane)
        going_on = replay_pass(*e.replay, pass_record(s, lane));
    if (going_on)
        show_progress(e.replay->progress);
    else
        flush_progress(e.replay->progress);
    return going_on;
}

// What a batch runs over one block: its rows, the terms that may be non-zero
// there and where it looks for lengths; none when live is 0.
struct BlockWork {
    unsigned low, high;
    int live;
    LaneTracking tracking;
};

// What the batch before batch b left at block j, or the set-up for the first.
const BatchAfter& left_before(const Engine& e, int b, int j)
{
    return b > 0 ? e.slots[(b - 1) % e.ring].after[j] : e.set_up;
}

// Whether a batch left a length at or above the block: a block where it left
// none is all 0 in every term for the batches after it.
bool has_lengths(const BatchAfter& after)
{
    return std::any_of(after.length, after.length + series_terms, [](double l) { return l != 0; });
}

// What batch b runs over block j (0 the bottom one), from what the batch
// before left there.
BlockWork block_work(const Engine& e, const Slot& slot, int b, int j)
{
    const BatchAfter& before = left_before(e, b, j);
    // The terms that may be non-zero in the block: up to the last that the
    // batch before found at or above it. A term's lengths are looked for
    // from there until every lane has found its own, in the rows from the
    // top of the batch before's length down: lengths only shrink from pass
    // to pass, and a pass shortens term1 by a word at the most, the others
    // by two, so that none of the batch's lies above or far below.
    BlockWork w{};
    unsigned top = 0;
    for (int k = 0; k < series_terms; ++k) {
        LaneTracking& t = w.tracking;
        t.track[k] = before.length[k] != 0 && !slot.found[k];
        if (before.length[k] != 0)
            w.live = k + 1;
        const double lowest_word = before.length[k] - (k == 0 ? 1 : 2) * batch_lanes - 1;
        t.low[k] = t.track[k] ? (lowest_word > 0 ? static_cast<unsigned>(lowest_word) / 2 : 0u) : e.row_count;
        t.high[k] = t.track[k] ? static_cast<unsigned>(before.length[k] + 1) / 2 : 0u;
        top = std::max(top, static_cast<unsigned>(before.length[k] + 1) / 2);
    }
    // The combined term is as long as term1.
    w.tracking.track[combined_length] = w.tracking.track[0];
    w.tracking.low[combined_length] = w.tracking.low[0];
    w.tracking.high[combined_length] = w.tracking.high[0];
    // The rows above the longest term's top, as the batch before left it,
    // are 0 in every pass of this batch: the block's are left out.
    w.low = static_cast<unsigned>(j) * e.block_rows;
    w.high = std::min({w.low + e.block_rows, e.row_count, top});
    assert(w.live == 0 || w.high > w.low);
    return w;
}

// What the batch in the slot leaves once it is done with block j: whether
// every lane has found each length, and the last lane's lengths as they
// stood when it left the block, found at or above its lowest row or not yet.
void leave_block(const Engine& e, Slot& slot, int j)
{
    const unsigned low = static_cast<unsigned>(j) * e.block_rows;
    for (int k = 0; k < series_terms; ++k) {
        const double* length = slot.state.length[k];
        slot.found[k] = std::all_of(length, length + batch_lanes, [](double l) { return l != 0; });
        // A length of 2 row + 1 or 2 row + 2 words has its top word in that row.
        const double last = length[batch_lanes - 1];
        slot.after[j].length[k] = last != 0 && (static_cast<unsigned>(last) - 1) / 2 >= low ? last : 0;
    }
}

// Batch b over blocks from_j down to to_j, from the top: blocks next to each
// other that it runs with the same terms go to the kernel at once, so that
// its strips fill the lanes at the top of the first and drain them at the
// bottom of the last, not at every block's edges. Such a run looks for the
// lengths that any of its blocks looks for, in all the rows where any of
// them says each may lie, and so each lane finds the same first non-zero
// quotient row as block by block. The batch before has done them all.
void run_blocks(Engine& e, Slot& slot, int b, int from_j, int to_j)
{
    for (int j = from_j; j >= to_j;) {
        BlockWork w = block_work(e, slot, b, j);
        int lowest = j;
        while (w.live > 0 && lowest > to_j) {
            const BlockWork below = block_work(e, slot, b, lowest - 1);
            if (below.live != w.live || below.high != w.low)
                break;
            LaneTracking& t = w.tracking;
            for (int k = 0; k < lane_lengths; ++k) {
                t.track[k] = t.track[k] || below.tracking.track[k];
                t.low[k] = std::min(t.low[k], below.tracking.low[k]);
                t.high[k] = std::max(t.high[k], below.tracking.high[k]);
            }
            w.low = below.low;
            --lowest;
        }
        if (w.live > 0)
            e.kernel(slot.state, e.rows, w.low, w.high, w.live, w.tracking);
        for (; j >= lowest; --j)
            leave_block(e, slot, j);
    }
}

// Batch b from its step'th block from the top, with as many of the blocks
// below as are ready and a task may take; task becomes the last of them.
// Returns false once the series has ended.
bool run_task(Engine& e, WavefrontTask& task)
{
    const int first_j = e.block_count - 1 - task.step;
    Slot& slot = e.slots[task.batch % e.ring];
    if (task.step == 0)
        start_batch(slot, task.batch);
    // The slot is the batch's own from its first step on (the scheduler's invariant 4).
    assert(slot.state.odd_divisor[0] == 2 * (1 + task.batch * batch_lanes) + 1);
    // Blocks in which the batch before found no length, all 0 for this
    // batch, count for none: late in a run most of a batch's blocks are such.
    for (int taken = has_lengths(left_before(e, task.batch, first_j));
         taken < e.blocks_a_task && wavefront_claim_next(e.wavefront, task);)
        taken += has_lengths(left_before(e, task.batch, e.block_count - 1 - task.step));
    const int last_j = e.block_count - 1 - task.step;
    run_blocks(e, slot, task.batch, first_j, last_j);
    return last_j > 0 || replay_batch(e, task.batch);
}

// A thread's work: whatever task is ready, until the series has ended.
void run_tasks(void* engine)
{
    Engine& e = *static_cast<Engine*>(engine);
    WavefrontTask task = wavefront_no_task;
    while (wavefront_claim(e.wavefront, task)) {
        if (!run_task(e, task))
            wavefront_end(e.wavefront, task.batch + 1);
        wavefront_finish(e.wavefront, task);
    }
}

// One thread runs the batches one after the other, each over every block from
// the top, as the wavefront would hand them to it.
// Blocks above the highest in which a batch found a length are all 0 for
// every batch after it, which leaves them out.
void run_in_order(Engine& e)
{
    int blocks = e.block_count;
    for (int b = 0;; ++b) {
        Slot& slot = e.slots[b % e.ring];
        start_batch(slot, b);
        run_blocks(e, slot, b, blocks - 1, 0);
        if (!replay_batch(e, b))
            return;
        while (blocks > 0 && !has_lengths(slot.after[blocks - 1]))
            --blocks;
    }
}

}  // namespace

std::size_t lanes_bytes(uint16_t precision_words)
{
    const std::size_t engine = (sizeof(Engine) + 63) / 64 * 64;
    return engine + (series_terms + 1) * array_rows(precision_words) * sizeof(double);
}

void run_lanes(Level level, SeriesFractions& fractions, uint16_t precision_words, int threads, Replay& replay,
               void* memory)
{
    assert(lanes_level_runs(level));
    Engine& e = *new (memory) Engine;
    e.kernel = lanes_kernels[level];
    double* rows = reinterpret_cast<double*>(static_cast<char*>(memory) + (sizeof(Engine) + 63) / 64 * 64);
    const unsigned stride = array_rows(precision_words);
    for (int k = 0; k < series_terms; ++k) {
        e.rows.term[k] = rows + k * stride;
        take_rows(e.rows.term[k], fractions.term[k].words, precision_words);
        e.set_up.length[k] = fractions.term[k].length;
    }
    e.rows.total = rows + series_terms * stride;
    take_rows(e.rows.total, fractions.total.words, precision_words);
    // 88/28 is 3 + 4/28: the 3 stands in term1's word above its own.
    e.rows.term[0][precision_words / 2] += precision_words % 2 == 0 ? 3 : 3 * 65536;
    e.set_up.length[0] = precision_words + 1;
    e.row_count = row_count_for(precision_words);
    // Blocks of some rows at the least, and on several threads no more of
    // them than pay for their edges: a large run has work enough for every
    // thread in fewer and larger blocks.
    const unsigned block_rows_at_least = threads > 1 ? PI_SERIES_LANE_BLOCK_ROWS : PI_SERIES_LANE_BLOCK_ROWS_ONE_THREAD;
    const unsigned blocks_wanted = threads > 1 ? PI_SERIES_LANE_BLOCKS_AT_MOST : blocks_at_most;
    e.block_rows = std::max(block_rows_at_least, (e.row_count + blocks_wanted - 1) / blocks_wanted);
    e.block_count = static_cast<int>((e.row_count + e.block_rows - 1) / e.block_rows);
    e.replay = &replay;
    e.ring = std::min(threads, threads_at_most) + 2;
    e.blocks_a_task = std::max(1, e.block_count / (PI_SERIES_LANE_TASKS_A_THREAD * threads));
    if (threads == 1) {
        run_in_order(e);
    } else {
        // The passes run out before odd divisors pass 65535: 32767 passes at the most.
        wavefront_prepare(e.wavefront, e.block_count, e.ring, (32767 + batch_lanes - 1) / batch_lanes + 1);
        wavefront_run(std::min(threads, threads_at_most), run_tasks, &e);
    }
    carry_total(fractions.total.words, e.rows.total, precision_words);
    e.~Engine();
}
