// The passes of a batch over one block. Every division runs from the top word
// down, so pass p + 1 can work on a block as soon as pass p has left it.
//
// The combined term's carries run upwards while the divisions run downwards: a
// block's share of a + b - c - d is built from its own words alone, and what it
// carries out of its top, -2 to 1, is owed to the block above, whose division
// is done. It is settled in that division's remainder, which then leaves the
// quotient one unit off at the bottom of the block above; that unit is owed to
// total there. Total is exact integer arithmetic, so such units, and total's
// own carries out of a block, are kept per block and settled at the end.
#include "series/wavefront_passes.h"

#include <algorithm>
#include <cassert>

namespace {

// The block that holds a word.
unsigned block_of_word(const WavefrontShape& s, int32_t word)
{
    return static_cast<unsigned>(word) / limb_words / s.block_limbs;
}

// The length of term k before pass q of the batch: the pass before's, or for
// the first, the batch before's.
int32_t length_before(const BatchWork& b, int q, int k)
{
    return q > 0 ? b.work[q - 1].term[k].length : b.before.lengths[k];
}

int live_deep_before(const BatchWork& b, int q)
{
    return q > 0 ? b.work[q - 1].live_deep : b.before.live_deep;
}

// Starts term k's division in pass q at block j if its top word lies there.
void start_division(const WavefrontShape& s, BatchWork& b, int q, int k, unsigned j)
{
    TermPass& t = b.work[q].term[k];
    const int32_t length = length_before(b, q, k);
    if (t.started || t.length != length_pending || length == length_pending)
        return;
    if (length == 0 || (j == 0 && k > 0 && k - 1 >= live_deep_before(b, q))) {
        // Exhausted, or after one that is: not divided again.
        t.length = length;
        return;
    }
    if (block_of_word(s, length - 1) != j)
        return;
    uint16_t* words = s.fractions.term[k].words;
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
bool combine_pass(const WavefrontShape& s, BatchWork& b, int q, unsigned j, int64_t& block_carry)
{
    PassWork& w = b.work[q];
    CombinedPass& c = w.combined;
    const int32_t length1 = w.term[0].length;
    if (length1 == length_pending)
        return true;  // term1's top, and so all of the combined term, lies lower
    const unsigned low = j * s.block_limbs;
    c.top = (static_cast<unsigned>(length1) + limb_words - 1) / limb_words;
    if (c.top <= low)
        return true;
    const uint16_t* words[series_terms];
    unsigned tops[series_terms] = {c.top, 0, 0, 0};
    for (int k = 0; k < series_terms; ++k) {
        words[k] = s.fractions.term[k].words;
        const TermPass& t = w.term[k];
        if (k > 0 && t.started && (j > 0 || k - 1 < w.live_deep)) {
            const int32_t length = length_before(b, q, k);
            tops[k] = (static_cast<unsigned>(length) + limb_words - 1) / limb_words;
        }
    }
    const unsigned end = std::min(c.top, low + s.block_limbs);
    const int carry = combine_block(s.fractions.combined.words, words, tops, low, end);
    if (!c.started) {
        assert(block_of_word(s, length1 - 1) == j && carry >= 0);
        c.odd_divisor = static_cast<uint16_t>(2 * (b.first + q) + 1);
        c.subtract = c.odd_divisor % 4 == 3;
        c.chain = start_chain(s.fractions.combined.words, limb_words * c.top, static_cast<uint32_t>(carry),
                              c.odd_divisor);
        c.started = true;
    } else if (carry != 0) {
        // What the block carries out is owed to the bottom of the block above:
        // it goes into the remainder that the block above left, and a unit that
        // takes it out of [0, odd) is owed to the quotient, and so to total, there.
        const int owed = settle_chain_carry(c.chain, carry);
        block_carry += c.subtract ? -owed : owed;
    }
    if (j == 0 && length1 == 1 && s.fractions.combined.words[0] < c.odd_divisor &&
        s.fractions.combined.words[1] == 0 && s.fractions.combined.words[2] == 0 &&
        s.fractions.combined.words[3] == 0) {
        // The combined term, divided, comes out empty: the series is done.
        w.record.combined_empty = true;
        return false;
    }
    return true;
}

// Puts the quotient of a combined term, divided over block j, into total's
// words of the block; what it carries out of the block is owed to the one above.
void join_combined(const WavefrontShape& s, const CombinedPass& c, unsigned j, int64_t& block_carry)
{
    const unsigned low = j * s.block_limbs;
    const unsigned end = std::min(low + s.block_limbs, s.limbs);
    const unsigned top = std::min(c.top, end);
    if (top > low)
        block_carry += join_block(s.fractions.total.words, s.fractions.combined.words, low, top, end, c.subtract);
}

// The lengths that pass q's divisions left, into its record; false when term1
// ran out and the series is done.
bool record_divisions(BatchWork& b, int q)
{
    PassWork& w = b.work[q];
    w.record.term1_remainder = chain_remainder(w.term[0].chain);
    w.record.term1_length = static_cast<uint16_t>(w.term[0].length);
    if (w.term[0].length == 0)
        return false;
    const int live = live_deep_before(b, q);
    for (int k = 0; k < live; ++k) {
        const TermPass& t = w.term[1 + k];
        assert(t.length != length_pending);
        w.record.deep_remainders[k] = chain_remainder(t.chain);
        w.record.deep_lengths[k] = static_cast<uint16_t>(t.length);
    }
    w.live_deep = deep_terms_joining(w.record.deep_lengths, live);
    return true;
}

// Pass q's record, complete once its combined term has been divided to the bottom.
void complete_record(PassWork& w)
{
    if (!w.record.combined_empty && w.combined.started)
        w.record.combined_remainder = chain_remainder(w.combined.chain);
}

}  // namespace

void start_batch(BatchWork& b, int first)
{
    b.first = first;
    for (PassWork& w : b.work) {
        w = PassWork{};
        for (TermPass& t : w.term)
            t.length = length_pending;
    }
}

BatchStart batch_end(const BatchWork& b)
{
    BatchStart end{};
    const PassWork& last = b.work[batch_passes - 1];
    for (int k = 0; k < series_terms; ++k)
        end.lengths[k] = last.term[k].length;
    end.live_deep = last.live_deep;
    return end;
}

bool run_block(const WavefrontShape& s, BatchWork& b, unsigned j, int64_t& block_carry)
{
    const unsigned low = j * s.block_limbs;
    const unsigned high = low + s.block_limbs;
    for (int q = 0; q < batch_passes; ++q) {
        PassWork& w = b.work[q];
        Chain* chains[series_terms + 1];
        int count = 0;
        for (int k = 0; k < series_terms; ++k) {
            start_division(s, b, q, k, j);
            if (w.term[k].started && w.term[k].chain.limbs > low)
                chains[count++] = &w.term[k].chain;
        }
        // The pass before's combined term, alongside: its division does not
        // wait for this pass's.
        const bool joins = q > 0 && b.work[q - 1].combined.started && b.work[q - 1].combined.chain.limbs > low;
        if (joins)
            chains[count++] = &b.work[q - 1].combined.chain;
        if (count > 0)
            divide_block(chains, count, low, high);
        if (joins)
            join_combined(s, b.work[q - 1].combined, j, block_carry);
        for (int k = 0; k < series_terms; ++k) {
            TermPass& t = w.term[k];
            if (t.length == length_pending && t.started && t.test_word >= static_cast<int32_t>(limb_words * low)) {
                const uint16_t* words = s.fractions.term[k].words;
                t.length = t.test_word + (words[t.test_word] != 0);
            }
        }
        if (j == 0 && q > 0)
            complete_record(b.work[q - 1]);
        if ((j == 0 && !record_divisions(b, q)) || !combine_pass(s, b, q, j, block_carry)) {
            w.last = true;
            complete_record(w);
            return false;
        }
    }
    // The last pass's combined term has no next pass to go alongside.
    CombinedPass& c = b.work[batch_passes - 1].combined;
    if (c.started && c.chain.limbs > low) {
        Chain* chain = &c.chain;
        divide_block(&chain, 1, low, high);
        join_combined(s, c, j, block_carry);
    }
    if (j == 0)
        complete_record(b.work[batch_passes - 1]);
    return true;
}
