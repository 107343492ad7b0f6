// The decimal sweeps as a wavefront. Every sweep multiplies the fraction by
// 10^16 from its start word up, the carry running upwards, so sweep k + 1 can
// work on a block of words as soon as sweep k has left it. A batch of sweeps
// runs over one block, all of its sweeps in turn, then moves up to the next;
// the next batch follows a block behind. A sweep's four groups are what
// leaves the top block: the task that finishes it writes them into their
// place in the text.
#include "decimals/digits_wavefront.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "decimals/decimals.h"
#include "fraction/blocks.h"
#include "tuning.h"
#include "scheduler.h"

namespace {

constexpr uint64_t four_groups = 10000000000000000;
// Enough sweeps that a block's words are worked on many times per fetch.
constexpr int batch_sweeps = PI_SERIES_DIGITS_BATCH_SWEEPS;
constexpr unsigned block_words = PI_SERIES_DIGITS_BLOCK_WORDS;
constexpr int blocks_at_most = 64;
constexpr int ring = PI_SERIES_THREADS_AT_MOST + 2;
static_assert(ring <= wavefront_ring_at_most, "a slot for every batch at work");

// A batch of sweeps at work, from one block to the next.
struct alignas(64) Batch {
    int first;  // its first sweep
    int count;
    uint16_t lowest_word;  // where its first sweep starts at the least
    uint64_t carries[batch_sweeps];
    // Those not decided yet sweep_start_pending: the sweep before has not
    // reached its start word, which lies in a block above.
    uint16_t starts[batch_sweeps + 1];
    // The start index after the batch's last sweep, as block j has left it:
    // what the next batch reads at its block j.
    uint16_t start_after[blocks_at_most];
};

struct Sweeps {
    Wavefront wavefront;
    uint16_t* words;
    unsigned end;
    int first_start;
    int sweeps;
    int32_t decimals;  // to come from the first sweep on
    char* text;
    Batch batches[ring];
};

// Batch b over block j.
void run_task(Sweeps& s, const WavefrontTask& task)
{
    const int b = task.batch;
    const unsigned j = static_cast<unsigned>(task.step);
    Batch& batch = s.batches[b % ring];
    if (j == 0) {
        batch.first = b * batch_sweeps;
        batch.count = std::min(batch_sweeps, s.sweeps - batch.first);
        std::fill(batch.carries, batch.carries + batch_sweeps, 0);
        std::fill(batch.starts, batch.starts + batch_sweeps + 1, sweep_start_pending);
        batch.lowest_word = lowest_word_needed(static_cast<uint16_t>(s.end), s.decimals - 16 * batch.first);
        if (b == 0)
            batch.starts[0] = std::max<uint16_t>(static_cast<uint16_t>(s.first_start), batch.lowest_word);
    }
    // The slot is the batch's own from its first step on (the scheduler's invariant 4).
    assert(batch.first == b * batch_sweeps);
    // Still pending where the batch before's start lies in a block above.
    if (batch.starts[0] == sweep_start_pending)
        batch.starts[0] = std::max(s.batches[(b - 1) % ring].start_after[j], batch.lowest_word);
    const unsigned low = j * block_words;
    const unsigned high = std::min(low + block_words, s.end);
    const int ran = sweep_batch(s.words, low, high, four_groups, batch.starts, batch.carries, batch.count);
    if (high == s.end) {
        for (int k = 0; k < ran; ++k)
            put_digits(s.text + 16 * static_cast<std::size_t>(batch.first + k), batch.carries[k], 16);
    }
    batch.start_after[j] = batch.starts[batch.count];
}

// A thread's work: whatever task is ready, until none is left.
void run_tasks(void* sweeps)
{
    Sweeps& s = *static_cast<Sweeps*>(sweeps);
    WavefrontTask task = wavefront_no_task;
    while (wavefront_claim(s.wavefront, task)) {
        run_task(s, task);
        wavefront_finish(s.wavefront, task);
    }
}

}  // namespace

std::size_t digits_wavefront_bytes()
{
    return sizeof(Sweeps);
}

void take_four_groups_on(char* text, DigitWords& digits, int sweeps, int32_t decimals, int threads, void* memory)
{
    assert(decimals >= 16 * sweeps);
    const int block_count = static_cast<int>((digits.end + block_words - 1) / block_words);
    assert(block_count <= blocks_at_most);
    Sweeps& s = *new (memory) Sweeps;
    s.words = digits.words;
    s.end = digits.end;
    s.first_start = digits.start;
    s.sweeps = sweeps;
    s.decimals = decimals;
    s.text = text;
    const int batch_count = (sweeps + batch_sweeps - 1) / batch_sweeps;
    wavefront_prepare(s.wavefront, block_count, ring, batch_count);
    wavefront_run(std::min(threads, wavefront_threads_at_most), run_tasks, &s);
    if (sweeps > 0)
        digits.start = s.batches[(batch_count - 1) % ring].start_after[block_count - 1];
    s.~Sweeps();
}
