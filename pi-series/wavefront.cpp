// The series as a wavefront of passes. Every division runs from the top word
// down, so pass p + 1 can work on a block of words as soon as pass p has left
// it. A batch of consecutive passes runs over one block, all of its passes in
// turn while the block stays in the core's cache, then moves down to the next;
// the next batch, on another thread, follows a block behind.
//
// The combined term's carries run upwards while the divisions run downwards: a
// block's share of a + b - c - d is built from its own words alone, and what it
// carries out of its top, -2 to 1, is owed to the block above, whose division
// is done. It is settled in that division's remainder, which then leaves the
// quotient one unit off at the bottom of the block above; that unit is owed to
// total there. Total is exact integer arithmetic, so such units, and total's
// own carries out of a block, are kept per block and settled at the end.
//
// Each pass leaves a record of its remainders and lengths, replayed in pass
// order by the starting thread while the others run: the same drift and the
// same progress line as the passes one after the other.
#include "wavefront.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <new>
#include <thread>

#include "carry.h"
#include "chains.h"
#include "combine.h"
#include "parallel.h"
#include "platform.h"

namespace {

using platform::limb_words;
using platform::load_limb;
using platform::store_limb;

constexpr int terms = 1 + deep_terms;  // term1, then the deeper ones

// Enough passes that a block's words are worked on many times per fetch.
constexpr int batch_passes = 64;
constexpr int threads_at_most = 32;
// Batches at work at once are at most the threads; their shared state is a ring.
constexpr int ring_batches = threads_at_most + 2;
constexpr int ring_records = ring_batches * batch_passes;
// 60 blocks at the most: a sixtieth of the width at least, 128 limbs at most
// and 19691 words (4923 limbs) at the widest.
constexpr int blocks_at_most = 60;

// A length still to be decided: the quotient word that decides it lies in a
// block below, not divided yet.
constexpr int32_t length_pending = -1;

// What a batch leaves for the next one: how far it has come, and the lengths
// and deeper terms still worked after its last pass. Batch b, in slot
// b % ring_batches, has finished blocks top down to j when progress reaches
// progress_mark(b, j): the marks only grow, from one batch of a slot to the next.
struct alignas(64) BatchShared {
    std::atomic<int> progress;
    std::atomic<int32_t> lengths[terms];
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


// A term in one pass of a batch.
struct TermPass {
    Chain chain;
    bool started;       // its division in this pass has begun
    int32_t length;     // after the pass, or length_pending
    int32_t test_word;  // while pending: the quotient word that decides the length
};

// The combined term of one pass: built a block at a time, then divided by the
// odd divisor alongside the next pass's divisions, its quotient into total.
struct CombinedPass {
    Chain chain;
    bool started;
    bool subtract;
    uint16_t odd_divisor;
    unsigned top;  // its limbs: term1's after the pass
};

struct PassWork {
    TermPass term[terms];
    CombinedPass combined;
    int live_deep;  // after the pass: known once block 0 is done
    bool last;      // the pass ended the series
    PassRecord record;
};

struct alignas(64) Batch {
    int index;
    int first;  // its first pass, from 1
    int count;
    PassWork work[batch_passes];
};

// An atomic counter on a line of its own, so that writing it disturbs no other.
struct alignas(64) Counter {
    std::atomic<int> value;
};

struct Engine {
    // Read by every thread and written by none while they run: a copy of the
    // records, whose own lines the starting thread may write near.
    SeriesFractions fractions;
    unsigned limbs;  // of each array, the words above precision_words zero
    unsigned block_limbs;
    int block_count;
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
    return batch * (e.block_count + 1) + (e.block_count - block);
}

unsigned block_of_word(const Engine& e, int32_t word)
{
    return static_cast<unsigned>(word) / limb_words / e.block_limbs;
}

// Adds (or subtracts) the quotient limbs [low, top) of `from` into total's
// limbs [low, end), the carry run on within them; returns what leaves limb end - 1.
int join_block(uint16_t* total, const uint16_t* from, unsigned low, unsigned top, unsigned end, bool subtract)
{
    unsigned char carry = 0;
    for (unsigned i = low; i < top; ++i) {
        uint64_t limb = load_limb(total + limb_words * i);
        uint64_t q = load_limb(from + limb_words * i);
        store_limb(total + limb_words * i, subtract ? add_or_subtract_limbs<-1>(limb, q, carry)
                                                    : add_or_subtract_limbs<1>(limb, q, carry));
    }
    for (unsigned i = top; carry != 0 && i < end; ++i) {
        uint64_t limb = load_limb(total + limb_words * i);
        store_limb(total + limb_words * i, subtract ? limb - 1 : limb + 1);
        carry = subtract ? limb == 0 : limb == ~uint64_t{0};
    }
    return carry == 0 ? 0 : subtract ? -1 : 1;
}

// a + b - c - d over limbs [low, end) into dest, each term read below its own
// top limb only; returns the carry out of limb end - 1, -2 to 1.
int combine_block(uint16_t* dest, const uint16_t* const* words, const unsigned* tops, unsigned low, unsigned end)
{
    if (tops[3] <= tops[2] && tops[2] <= tops[1] && tops[1] <= tops[0]) {
        const std::size_t word_tops[terms] = {limb_words * tops[0], limb_words * tops[1], limb_words * tops[2],
                                              limb_words * tops[3]};
        const Carries out = combine_words(dest, words, word_tops, limb_words * low, limb_words * end, Carries{0, 0, 0});
        return out.sum - out.c - out.d;
    }
    // Terms that do not nest, as a run of very few words may have: a limb at a time.
    unsigned char carry = 0, borrow_c = 0, borrow_d = 0;
    for (unsigned i = low; i < end; ++i) {
        uint64_t x[terms];
        for (int k = 0; k < terms; ++k)
            x[k] = i < tops[k] ? load_limb(words[k] + limb_words * i) : 0;
        uint64_t v = platform::add_with_carry(x[0], x[1], carry);
        v = platform::subtract_with_borrow(v, x[2], borrow_c);
        v = platform::subtract_with_borrow(v, x[3], borrow_d);
        store_limb(dest + limb_words * i, v);
    }
    return carry - borrow_c - borrow_d;
}

// Divides rows [low, high) of the chains, each from its own top limb down.
void divide_block(Chain** chains, int count, unsigned low, unsigned high)
{
    // The longest first: each of the others joins when the rows reach its top.
    for (int i = 1; i < count; ++i)
        for (int k = i; k > 0 && chains[k]->limbs > chains[k - 1]->limbs; --k)
            std::swap(chains[k], chains[k - 1]);
    for (int k = 0; k < count; ++k) {
        unsigned from = std::min(chains[k]->limbs, high);
        unsigned to = k + 1 < count ? std::max(std::min(chains[k + 1]->limbs, high), low) : low;
        Accumulation none{nullptr, 0, 0, 0};
        if (from > to)
            divide_rows(chains, k + 1, 0, from, to, none);
    }
}

const Fraction& term_record(const SeriesFractions& f, int k)
{
    return k == 0 ? f.term1 : k == 1 ? f.term2 : k == 2 ? f.term3 : f.term4;
}

// The length of term k before pass `q` of the batch: the last pass's, or for
// the first, the batch before's.
int32_t length_before(const Engine& e, const Batch& b, int q, int k)
{
    if (q > 0)
        return b.work[q - 1].term[k].length;
    if (b.index == 0)
        return term_record(e.fractions, k).length;  // as set up
    return e.batches[(b.index - 1) % ring_batches].lengths[k].load(std::memory_order_acquire);
}

int live_deep_before(const Engine& e, const Batch& b, int q)
{
    if (q > 0)
        return b.work[q - 1].live_deep;
    if (b.index == 0)
        return deep_terms;
    return e.batches[(b.index - 1) % ring_batches].live_deep.load(std::memory_order_acquire);
}

// Starts term k's division in pass q at block j if its top word lies there.
void start_term(Engine& e, Batch& b, int q, int k, unsigned j)
{
    TermPass& t = b.work[q].term[k];
    const int32_t length = length_before(e, b, q, k);
    if (t.started || t.length != length_pending || length == length_pending)
        return;
    if (length == 0 || (j == 0 && k > 0 && k - 1 >= live_deep_before(e, b, q))) {
        // Exhausted, or after one that is: not divided again.
        t.length = length;
        return;
    }
    if (block_of_word(e, length - 1) != j)
        return;
    uint16_t* words = term_record(e.fractions, k).words;
    const int pass = b.first + q;
    if (k == 0) {
        t.chain = start_chain(words, static_cast<unsigned>(length), pass == 1 ? 3 : 0, term1_divisor);
        t.test_word = length - 1;
    } else {
        // The first of two divisions by x shortens the term when its top word is
        // below x; if that empties it, it is not divided again.
        const uint16_t x = deep_divisors[k - 1];
        const int32_t first_length = length - (words[length - 1] < x);
        const uint32_t divisor = first_length != 0 ? uint32_t{x} * x : x;
        t.chain = start_chain(words, static_cast<unsigned>(length), 0, divisor);
        t.test_word = first_length - 1;
    }
    t.started = true;
    if (t.test_word < 0)
        t.length = 0;
}

// Pass q's combined term over block j: built, and its division started at its
// top block or its remainder settled below it. False when the pass ends the series.
bool combine_pass(Engine& e, Batch& b, int q, unsigned j, unsigned low)
{
    PassWork& w = b.work[q];
    CombinedPass& c = w.combined;
    const int32_t length1 = w.term[0].length;
    if (length1 == length_pending)
        return true;  // term1's top, and so all of the combined term, lies lower
    c.top = (static_cast<unsigned>(length1) + limb_words - 1) / limb_words;
    if (c.top <= low)
        return true;
    const uint16_t* words[terms] = {e.fractions.term1.words, e.fractions.term2.words, e.fractions.term3.words,
                                    e.fractions.term4.words};
    unsigned tops[terms] = {c.top, 0, 0, 0};
    for (int k = 1; k < terms; ++k) {
        const TermPass& t = w.term[k];
        if (t.started && (j > 0 || k - 1 < w.live_deep)) {
            const int32_t length = length_before(e, b, q, k);
            tops[k] = (static_cast<unsigned>(length) + limb_words - 1) / limb_words;
        }
    }
    const unsigned end = std::min(c.top, low + e.block_limbs);
    const int carry = combine_block(e.fractions.combined.words, words, tops, low, end);
    if (!c.started) {
        assert(block_of_word(e, length1 - 1) == j && carry >= 0);
        c.odd_divisor = static_cast<uint16_t>(2 * (b.first + q) + 1);
        c.subtract = c.odd_divisor % 4 == 3;
        c.chain = start_chain(e.fractions.combined.words, limb_words * c.top, static_cast<uint32_t>(carry),
                              c.odd_divisor);
        c.started = true;
    } else if (carry != 0) {
        // What the block carries out is owed to the bottom of the block above:
        // it goes into the remainder that the block above left, and a unit that
        // takes it out of [0, odd) is owed to the quotient, and so to total, there.
        const unsigned shift = c.chain.divisor.shift;
        int64_t r = static_cast<int64_t>(c.chain.remainder >> shift) + carry;
        int owed = 0;
        if (r < 0) {
            r += c.odd_divisor;
            owed = -1;
        } else if (r >= c.odd_divisor) {
            r -= c.odd_divisor;
            owed = 1;
        }
        c.chain.remainder = static_cast<uint64_t>(r) << shift;
        e.carries[j].value += c.subtract ? -owed : owed;
    }
    if (j == 0 && length1 == 1 && load_limb(e.fractions.combined.words) < c.odd_divisor) {
        // The combined term, divided, comes out empty: the series is done.
        w.record.combined_empty = true;
        return false;
    }
    return true;
}

// Puts the quotient of a combined term, divided over block j, into total's
// words of the block; what it carries out of the block is owed to the one above.
void join_combined(Engine& e, const CombinedPass& c, unsigned j, unsigned low, unsigned high)
{
    const unsigned end = std::min(high, e.limbs);
    const unsigned top = std::min(c.top, end);
    if (top > low)
        e.carries[j].value += join_block(e.fractions.total.words, e.fractions.combined.words, low, top, end, c.subtract);
}

// The record of pass q, complete: into its slot, once the replay has freed it.
void publish_record(Engine& e, Batch& b, int q)
{
    PassWork& w = b.work[q];
    const int pass = b.first + q;
    if (!w.record.combined_empty && w.combined.started)
        w.record.combined_remainder = static_cast<uint32_t>(w.combined.chain.remainder >> w.combined.chain.divisor.shift);
    Wait wait{0};
    while (e.replayed.value.load(std::memory_order_acquire) < pass - ring_records)
        wait_a_round(wait);
    RecordSlot& slot = e.records[pass % ring_records];
    slot.record = w.record;
    slot.pass.store(pass, std::memory_order_release);
}

// The lengths that pass q's divisions left, into its record; false when term1
// ran out and the series is done.
bool record_divisions(Engine& e, Batch& b, int q)
{
    PassWork& w = b.work[q];
    w.record.term1_remainder = static_cast<uint32_t>(w.term[0].chain.remainder >> w.term[0].chain.divisor.shift);
    w.record.term1_length = static_cast<uint16_t>(w.term[0].length);
    if (w.term[0].length == 0)
        return false;
    const int live = live_deep_before(e, b, q);
    for (int k = 0; k < live; ++k) {
        const TermPass& t = w.term[1 + k];
        assert(t.length != length_pending);
        w.record.deep_remainders[k] = static_cast<uint32_t>(t.chain.remainder >> t.chain.divisor.shift);
        w.record.deep_lengths[k] = static_cast<uint16_t>(t.length);
    }
    w.live_deep = deep_terms_joining(w.record.deep_lengths, live);
    return true;
}

// Batch b over block j; false once the series has ended.
bool run_block(Engine& e, Batch& b, unsigned j)
{
    const unsigned low = j * e.block_limbs;
    const unsigned high = low + e.block_limbs;
    for (int q = 0; q < b.count; ++q) {
        PassWork& w = b.work[q];
        Chain* chains[terms + 1];
        int count = 0;
        for (int k = 0; k < terms; ++k) {
            start_term(e, b, q, k, j);
            if (w.term[k].started && w.term[k].chain.limbs > low)
                chains[count++] = &w.term[k].chain;
        }
        // The pass before's combined term, alongside: its division does not
        // wait for this pass's.
        const bool joins = q > 0 && b.work[q - 1].combined.started && b.work[q - 1].combined.chain.limbs > low;
        if (joins)
            chains[count++] = &b.work[q - 1].combined.chain;
        divide_block(chains, count, low, high);
        if (joins)
            join_combined(e, b.work[q - 1].combined, j, low, high);
        for (int k = 0; k < terms; ++k) {
            TermPass& t = w.term[k];
            if (t.length == length_pending && t.started && t.test_word >= static_cast<int32_t>(limb_words * low)) {
                const uint16_t* words = term_record(e.fractions, k).words;
                t.length = t.test_word + (words[t.test_word] != 0);
            }
        }
        if (j == 0) {
            if (q > 0)
                publish_record(e, b, q - 1);
            if (!record_divisions(e, b, q)) {
                w.last = true;
                publish_record(e, b, q);
                return false;
            }
        }
        if (!combine_pass(e, b, q, j, low)) {
            w.last = true;
            publish_record(e, b, q);
            return false;
        }
    }
    // The last pass's combined term has no next pass to go alongside.
    const int last = b.count - 1;
    CombinedPass& c = b.work[last].combined;
    if (c.started && c.chain.limbs > low) {
        Chain* chain = &c.chain;
        divide_block(&chain, 1, low, high);
        join_combined(e, c, j, low, high);
    }
    if (j == 0)
        publish_record(e, b, last);
    return true;
}

// Batch b over the arrays, a block behind the batch before.
void run_batch(Engine& e, Batch& b, int index)
{
    b.index = index;
    b.first = 1 + index * batch_passes;
    b.count = batch_passes;
    for (PassWork& w : b.work) {
        w = PassWork{};
        for (TermPass& t : w.term)
            t.length = length_pending;
    }
    BatchShared& shared = e.batches[index % ring_batches];
    const BatchShared* before = index > 0 ? &e.batches[(index - 1) % ring_batches] : nullptr;
    bool going = true;
    for (int j = e.block_count - 1; j >= 0; --j) {
        if (before != nullptr) {
            Wait wait{0};
            while (before->progress.load(std::memory_order_acquire) < progress_mark(e, index - 1, j))
                wait_a_round(wait);
        }
        const int ended = e.last_pass.value.load(std::memory_order_acquire);
        if (going && ended != 0 && ended < b.first)
            going = false;
        if (going && !run_block(e, b, static_cast<unsigned>(j))) {
            going = false;
            int pass = b.first;
            while (!b.work[pass - b.first].last)
                ++pass;
            e.last_pass.value.store(pass, std::memory_order_release);
        }
        for (int k = 0; k < terms; ++k)
            shared.lengths[k].store(b.work[b.count - 1].term[k].length, std::memory_order_relaxed);
        if (j == 0)
            shared.live_deep.store(b.work[b.count - 1].live_deep, std::memory_order_relaxed);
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
    uint16_t* total = e.fractions.total.words;
    int64_t carry = 0;
    for (int j = 0; j < e.block_count; ++j) {
        const unsigned end = std::min((j + 1) * e.block_limbs, e.limbs);
        for (unsigned i = j * e.block_limbs; i < end && carry != 0; ++i) {
            const uint64_t limb = load_limb(total + limb_words * i);
            const uint64_t sum = limb + static_cast<uint64_t>(carry);
            store_limb(total + limb_words * i, sum);
            carry = carry > 0 ? (sum < limb ? 1 : 0) : (sum > limb ? -1 : 0);
        }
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
    e.fractions = fractions;
    e.limbs = (precision_words + limb_words - 1) / limb_words;
    // Some sixty blocks keep the wavefront deep enough for the threads until
    // late in the run; larger ones cost less to wait for. Whole 64-byte lines.
    e.block_limbs = std::min(((e.limbs + 59) / 60 + 7) / 8 * 8, 128u);
    e.block_count = static_cast<int>((e.limbs + e.block_limbs - 1) / e.block_limbs);
    assert(e.block_count <= blocks_at_most);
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

int series_threads(uint16_t precision_words)
{
    // Below some thousands of words a run takes some milliseconds, and the
    // threads cost as much as they save (measured: even at 2048 words, and
    // 2.3 times faster on 15 processors at 4096).
    if (precision_words < 3072)
        return 1;
    return std::min(usable_processors(), threads_at_most);
}
