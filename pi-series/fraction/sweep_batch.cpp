// A batch of decimal sweeps over a block of words, several side by side.
//
// One sweep's limbs make one carry chain: each limb's product waits for the
// carry out of the limb below, an add and an add-with-carry, some two cycles
// a limb, while the multiplications, which wait for nothing, could start one
// a cycle. Sweeps side by side, each a limb behind the one before it (sweep
// t on limb i - t while sweep 0 is on limb i), are chains of their own,
// which the processor runs at once: four take some 1.3 cycles a limb each
// on a Zen 3, near its one multiplication a cycle. Where the words do not
// make whole limbs for all of them (at the block's edges, and from the
// sweeps' start words to the first whole limb above them all), the sweeps
// run one after the other.
//
// Why the words come out as the sweeps one after the other leave them: a
// sweep reads each limb once, multiplies it by the multiplier with the carry
// from the limb below, and writes it back, so a sweep's work on limb j needs
// only (a) the sweep before it to have written limb j, and (b) its own work
// on limb j - 1, for the carry. In step i, sweep t works on limb i - t; the
// sweep before it worked on that limb in step i - 1, and sweep t itself on
// limb i - t - 1 in step i - 1. Both come before step i, whatever the order
// within a step, where the sweeps' limbs are all distinct.
//
// Each sweep's carry stays below the multiplier m: with a limb below 2^64
// and a carry below m, limb * m + carry <= (2^64 - 1) m + m - 1 < 2^64 m, so
// the high limb of the product, the carry out, is below m.
#include "fraction/blocks.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "fraction/limb_platform.h"
#include "tuning.h"

namespace {

constexpr int slant = PI_SERIES_DIGITS_SLANT_SWEEPS;
static_assert(slant >= 1 && slant <= 8, "a carry for each sweep of the slant in a register");

// Step i of `count` sweeps on a slant over limbs [low, high): sweep t on limb
// i - t, where that limb lies in [low, high); with whole, every limb does.
template <int count, bool whole>
inline void slant_step(uint16_t* words, std::size_t i, std::size_t low, std::size_t high, uint64_t multiplier,
                       uint64_t* carries)
{
    PI_UNROLL(8)
    for (int t = 0; t < count; ++t) {
        const std::size_t ut = static_cast<std::size_t>(t);
        if (whole || (i >= low + ut && i < high + ut)) {
            uint16_t* const limb = words + limb_words * (i - ut);
            uint64_t product;
            carries[t] = limb_platform::multiply_add_limbs(limb_platform::load_limb(limb), multiplier, carries[t],
                                                           product);
            limb_platform::store_limb(limb, product);
        }
    }
}

// `count` sweeps over limbs [low, high), sweep t a limb behind sweep t - 1,
// its carry in and out in carries[t].
template <int count>
void sweep_limbs_on_a_slant(uint16_t* words, std::size_t low, std::size_t high, uint64_t multiplier,
                            uint64_t* carries)
{
    uint64_t carry[count];
    for (int t = 0; t < count; ++t)
        carry[t] = carries[t];
    // The steps where the slant comes in, those where all its sweeps are at
    // work, and those where it goes out.
    const std::size_t steps_end = high + count - 1;
    const std::size_t whole_from = std::min(low + count - 1, steps_end);
    const std::size_t whole_to = std::max(high, whole_from);
    std::size_t i = low;
    for (; i < whole_from; ++i)
        slant_step<count, false>(words, i, low, high, multiplier, carry);
    for (; i < whole_to; ++i)
        slant_step<count, true>(words, i, low, high, multiplier, carry);
    for (; i < steps_end; ++i)
        slant_step<count, false>(words, i, low, high, multiplier, carry);
    for (int t = 0; t < count; ++t)
        carries[t] = carry[t];
}

// Sweeps [k, k + count) of the batch over words [low, high), as sweep_batch
// says; count is 1 or the slant. Returns the sweeps that ran.
template <int count>
int sweep_group(uint16_t* words, unsigned low, unsigned high, uint64_t multiplier, uint16_t* starts,
                uint64_t* carries)
{
    // Up to edge, each sweep in turn, word by word from its start where that
    // lies in the block: every start of the group is below edge, since each
    // sweep's start is at most one word above the one before it's.
    const unsigned first = std::max(low, unsigned{starts[0]} + count);
    const unsigned edge = std::min(high, (first + limb_words - 1) / limb_words * limb_words);
    for (int t = 0; t < count; ++t) {
        assert(carries[t] < multiplier);
        const unsigned start = starts[t];
        if (start >= high)
            return t;  // then edge is high: the sweeps before it are done
        if (start >= low) {
            DigitWords digits{words, static_cast<uint16_t>(start), static_cast<uint16_t>(high)};
            carries[t] = sweep_first_word(digits, multiplier);
            starts[t + 1] = digits.start;
            carries[t] = sweep_words(words, start + 1, edge, multiplier, carries[t]);
        } else {
            carries[t] = sweep_words(words, low, edge, multiplier, carries[t]);
        }
    }
    if (edge == high)
        return count;
    // Then the whole limbs on a slant, and the words above them in turn.
    const unsigned top = high / limb_words * limb_words;
    sweep_limbs_on_a_slant<count>(words, edge / limb_words, top / limb_words, multiplier, carries);
    for (int t = 0; t < count; ++t)
        carries[t] = sweep_words(words, top, high, multiplier, carries[t]);
    return count;
}

}  // namespace

int sweep_batch(uint16_t* words, unsigned low, unsigned high, uint64_t multiplier, uint16_t* starts,
                uint64_t* carries, int count)
{
    assert(low <= high && count >= 0);
    int k = 0;
    while (k < count) {
        // The last sweeps, fewer than the slant, one at a time.
        const int group = count - k >= slant ? slant : 1;
        const int ran = group == slant ? sweep_group<slant>(words, low, high, multiplier, starts + k, carries + k)
                                       : sweep_group<1>(words, low, high, multiplier, starts + k, carries + k);
        k += ran;
        if (ran < group)
            break;
    }
    return k;
}
