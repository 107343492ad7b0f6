// The passes of the series' wavefront: what a batch of passes does over one
// block of the words, with nothing shared between threads. The scheduler
// (wavefront.cpp) hands a batch its blocks from the top down, each once the
// batch before has left it, and carries between batches what this leaves.
#ifndef PI_SERIES_SERIES_WAVEFRONT_PASSES_H
#define PI_SERIES_SERIES_WAVEFRONT_PASSES_H

#include <cstdint>

#include "fraction/blocks.h"
#include "series/fractions.h"
#include "series/replay.h"
#include "tuning.h"

// The passes of a batch.
constexpr int batch_passes = PI_SERIES_BATCH_PASSES;

// A length still to be decided: the quotient word that decides it lies in a
// block below, not divided yet.
constexpr int32_t length_pending = -1;

// The words of a run cut into blocks of limbs, read by every thread and
// written by none: a copy of the records, whose own lines the starting thread
// may write near.
struct WavefrontShape {
    SeriesFractions fractions;
    unsigned limbs;  // of each array, the words above precision_words zero
    unsigned block_limbs;
    int block_count;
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
    TermPass term[series_terms];
    CombinedPass combined;
    int live_deep;  // after the pass: known once block 0 is done
    bool last;      // the pass ended the series
    PassRecord record;
};

// What a batch starts from: the lengths and the deeper terms still worked
// after the last pass of the batch before, as far as it has decided them.
struct BatchStart {
    int32_t lengths[series_terms];
    int live_deep;
};

// A batch of passes at work, its state carried from one block to the next.
struct BatchWork {
    int first;  // its first pass, from 1
    BatchStart before;
    PassWork work[batch_passes];
};

// Readies b for the batch whose first pass is `first`.
void start_batch(BatchWork& b, int first);

// The lengths and deeper terms still worked after the batch's last pass, as
// far as its blocks done so far decide them.
BatchStart batch_end(const BatchWork& b);

// Runs batch b over block j (from 0 at the bottom), once the batch before
// has left it and b.before holds what it left; what the block owes to total's
// block above goes into block_carry. Returns false once a pass of the batch
// has ended the series, which it learns at block 0; the records of its passes
// up to that one, or of all, are then complete.
bool run_block(const WavefrontShape& shape, BatchWork& b, unsigned j, int64_t& block_carry);

#endif
