// The decimal sweeps on several threads.
#ifndef PI_SERIES_DECIMALS_DIGITS_WAVEFRONT_H
#define PI_SERIES_DECIMALS_DIGITS_WAVEFRONT_H

#include <cstddef>

#include "fraction/fraction.h"

// The bytes of the state of take_four_groups_on, to be taken with the rest of
// a run's memory, aligned to 64 bytes.
std::size_t digits_wavefront_bytes();

// Takes `sweeps` times four groups out of digits, as next_four_digit_groups
// would one after the other, into text (16 characters a sweep), on `threads`
// threads (1: the calling thread's own), its state in `memory`, with
// `decimals` decimals to come from the first sweep on: each batch of
// PI_SERIES_DIGITS_BATCH_SWEEPS sweeps starts at lowest_word_needed for the
// decimals still to come then, at the least. The words and the start index
// end as the sweeps one after the other leave them. Requires every sweep's
// start below end, decimals at least 16 sweeps and at most 64 blocks of words.
void take_four_groups_on(char* text, DigitWords& digits, int sweeps, int32_t decimals, int threads, void* memory);

#endif
