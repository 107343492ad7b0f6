// The decimal sweep: a fraction times 10^4 or 10^16 in place, the integer part
// that the product pushes out of the top word handed back.
#include "fraction/fraction.h"

#include <algorithm>
#include <cassert>

#include "fraction/blocks.h"

uint16_t next_digit_group(DigitWords& digits)
{
    const unsigned start = digits.start;
    const uint64_t carry = sweep_first_word(digits, 10000);
    return static_cast<uint16_t>(sweep_words(digits.words, start + 1, digits.end, 10000, carry));
}

void next_four_digit_groups(DigitWords& digits, uint64_t* groups, int sweeps)
{
    assert(sweeps >= 0);
    // A batch of sweeps at a time, for the room of its start indexes.
    constexpr int batch = 64;
    for (int done = 0; done < sweeps; done += batch) {
        const int count = std::min(batch, sweeps - done);
        uint16_t starts[batch + 1];
        starts[0] = digits.start;
        std::fill(groups + done, groups + done + count, 0);
        const int ran = sweep_batch(digits.words, digits.start, digits.end, 10000000000000000, starts, groups + done,
                                    count);
        // Every start is below end, the whole block.
        assert(ran == count);
        (void)ran;
        digits.start = starts[count];
    }
}
