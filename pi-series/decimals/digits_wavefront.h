// The decimal sweeps on several threads.
#ifndef PI_SERIES_DECIMALS_DIGITS_WAVEFRONT_H
#define PI_SERIES_DECIMALS_DIGITS_WAVEFRONT_H

#include "fraction/fraction.h"

// Takes `sweeps` times four groups out of digits, as next_four_digit_groups
// would one after the other, into text (16 characters a sweep), on `threads`
// threads (1: the calling thread's own). The words and the start index end as
// the sweeps one after the other leave them. Requires every sweep's start below end.
void take_four_groups_on(char* text, DigitWords& digits, int sweeps, int threads);

#endif
