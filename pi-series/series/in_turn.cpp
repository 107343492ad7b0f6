// The passes one after the other. A pass's combined term waits for its odd
// division until the next pass, whose divisions do not depend on it: all of
// them run side by side. So a pass's record is complete once that division is
// done, and the divisions of the pass after the last are done for nothing.
#include "series/in_turn.h"

#include "fraction/fraction.h"

void run_passes_in_turn(SeriesFractions& fractions, Replay& replay)
{
    uint16_t integer_carry = 3;
    uint16_t odd_divisor = 1;
    int live_deep = deep_terms;
    bool combined_waits = false;
    PassRecord record{};
    for (;;) {
        Division divisions[fraction_divisions_at_most];
        uint32_t remainders[fraction_divisions_at_most];
        int count = 0;
        divisions[count++] = division_once(fractions.term[0], term1_divisor, integer_carry);
        for (int k = 0; k < live_deep; ++k)
            divisions[count++] = division_twice(fractions.term[1 + k], deep_divisors[k]);
        if (combined_waits) {
            // The combined term joins total with the next sign as it is divided.
            odd_divisor += 2;
            const bool subtract = odd_divisor % 4 == 3;
            divisions[count++] = division_into_sum(fractions.combined, odd_divisor, fractions.total, subtract);
        }
        fraction_divide_all(remainders, divisions, count);
        if (combined_waits) {
            record.combined_remainder = remainders[count - 1];
            record.combined_empty = fractions.combined.length == 0;
            const bool going = replay_pass(replay, record);
            if (!going) {
                flush_progress(replay.progress);
                return;
            }
            show_progress(replay.progress);
        }
        record = PassRecord{};
        integer_carry = 0;
        record.term1_remainder = remainders[0];
        record.term1_length = fractions.term[0].length;
        if (fractions.term[0].length == 0) {
            replay_pass(replay, record);
            flush_progress(replay.progress);
            return;
        }
        for (int k = 0; k < live_deep; ++k) {
            record.deep_remainders[k] = remainders[1 + k];
            record.deep_lengths[k] = fractions.term[1 + k].length;
        }
        live_deep = deep_terms_joining(record.deep_lengths, live_deep);
        combine_terms(fractions.combined, fractions, live_deep);
        combined_waits = true;
    }
}
