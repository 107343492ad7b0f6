// The decimal sweeps as a wavefront. Every sweep multiplies the fraction by
// 10^16 from its start word up, the carry running upwards, so sweep k + 1 can
// work on a block of words as soon as sweep k has left it. A batch of sweeps
// runs over one block, all of its sweeps in turn, then moves up to the next;
// the next batch, on another thread, follows a block behind. A sweep's four
// groups are what leaves the top block: the thread that finishes it writes
// them into their place in the text.
#include "decimals/digits_wavefront.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <thread>

#include "fraction/blocks.h"
#include "parallel.h"
#include "tuning.h"

namespace {

constexpr uint64_t four_groups = 10000000000000000;
// Enough sweeps that a block's words are worked on many times per fetch.
constexpr int batch_sweeps = PI_SERIES_DIGITS_BATCH_SWEEPS;
constexpr unsigned block_words = PI_SERIES_DIGITS_BLOCK_WORDS;
constexpr int threads_at_most = PI_SERIES_THREADS_AT_MOST;
// Batches at work at once are at most the threads; their shared state is a ring.
constexpr int ring_batches = threads_at_most + 2;

// A start index still to be decided: the sweep before has not reached its
// start word, which lies in a block above.
constexpr int32_t start_pending = -1;

// How far a batch has come, and the start index after its last sweep. Batch
// b has finished blocks 0 up to j when progress reaches mark(b, j).
struct alignas(64) BatchShared {
    std::atomic<int> progress;
    std::atomic<int32_t> start;
};

struct alignas(64) Counter {
    std::atomic<int> value;
};

struct Sweeps {
    uint16_t* words;
    unsigned end;
    int first_start;
    int sweeps;
    int block_count;
    char* text;
    Counter next_batch;
    BatchShared batches[ring_batches];
};

int mark(const Sweeps& s, int batch, int block)
{
    return batch * (s.block_count + 1) + block + 1;
}

// Batch b over the words, from the bottom block up.
void run_batch(Sweeps& s, int b)
{
    const int first = b * batch_sweeps;
    const int count = std::min(batch_sweeps, s.sweeps - first);
    uint64_t carries[batch_sweeps] = {};
    int32_t starts[batch_sweeps + 1];
    std::fill(starts, starts + batch_sweeps + 1, start_pending);
    if (b == 0)
        starts[0] = s.first_start;
    const BatchShared* before = b > 0 ? &s.batches[(b - 1) % ring_batches] : nullptr;
    BatchShared& shared = s.batches[b % ring_batches];
    for (int j = 0; j < s.block_count; ++j) {
        if (before != nullptr) {
            Wait wait{0};
            while (before->progress.load(std::memory_order_acquire) < mark(s, b - 1, j))
                wait_a_round(wait);
            if (starts[0] == start_pending)
                starts[0] = before->start.load(std::memory_order_acquire);
        }
        const unsigned low = j * block_words;
        const unsigned high = std::min(low + block_words, s.end);
        for (int k = 0; k < count; ++k) {
            // A start not known yet, or above this block: so are all after it.
            const int32_t start = starts[k];
            if (start == start_pending || static_cast<unsigned>(start) >= high)
                break;
            if (static_cast<unsigned>(start) >= low) {
                DigitWords digits{s.words, static_cast<uint16_t>(start), static_cast<uint16_t>(s.end)};
                const uint64_t carry = sweep_first_word(digits, four_groups);
                starts[k + 1] = digits.start;
                carries[k] = sweep_words(s.words, static_cast<unsigned>(start) + 1, high, four_groups, carry);
            } else {
                carries[k] = sweep_words(s.words, low, high, four_groups, carries[k]);
            }
            if (high == s.end) {
                char four[24];
                std::snprintf(four, sizeof four, "%016" PRIu64, carries[k]);
                std::memcpy(s.text + 16 * static_cast<std::size_t>(first + k), four, 16);
            }
        }
        shared.start.store(starts[count], std::memory_order_relaxed);
        shared.progress.store(mark(s, b, j), std::memory_order_release);
    }
}

// A worker's loop: the next batch not yet taken, until none is left.
void run_batches(void* sweeps)
{
    Sweeps& s = *static_cast<Sweeps*>(sweeps);
    for (;;) {
        const int b = s.next_batch.value.fetch_add(1, std::memory_order_relaxed);
        if (b * batch_sweeps >= s.sweeps)
            return;
        // At most `threads` batches are at work, and they end in order: the
        // batch that last had this slot, and the one after it, are done.
        run_batch(s, b);
    }
}

}  // namespace

void take_four_groups_on(char* text, DigitWords& digits, int sweeps, int threads)
{
    Sweeps s;
    s.words = digits.words;
    s.end = digits.end;
    s.first_start = digits.start;
    s.sweeps = sweeps;
    s.block_count = static_cast<int>((digits.end + block_words - 1) / block_words);
    s.text = text;
    s.next_batch.value.store(0, std::memory_order_relaxed);
    for (BatchShared& b : s.batches) {
        b.progress.store(0, std::memory_order_relaxed);
        b.start.store(start_pending, std::memory_order_relaxed);
    }
    std::thread workers[threads_at_most];
    const int started =
        threads > 1 ? start_threads(workers, std::min(threads, threads_at_most), run_batches, &s) : 0;
    if (started == 0)
        run_batches(&s);
    join_threads(workers, started);
    if (sweeps > 0) {
        const int last = (sweeps - 1) / batch_sweeps;
        digits.start = static_cast<uint16_t>(s.batches[last % ring_batches].start.load(std::memory_order_acquire));
    }
}
