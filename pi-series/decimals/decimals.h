// Decimal output of the binary fraction that the series leaves in total.
//
// The decimals are first taken into a text buffer, then settled against the
// drift that the series reports, and only then written out.
#ifndef PI_SERIES_DECIMALS_DECIMALS_H
#define PI_SERIES_DECIMALS_DECIMALS_H

#include <cstddef>
#include <cstdint>

#include "fraction/fraction.h"

// Writes the last `count` decimal digits of value into text, leading zeros
// and all, with no terminator: a group of four, or the four of a sweep.
void put_digits(char* text, uint64_t value, int count);

// Bytes of text that take_decimals needs for `decimals` decimals.
std::size_t decimals_text_size(int32_t decimals);

// Writes the decimals of total into text, as groups of four (at least one
// group), and returns the cut-off rest: what lies beyond decimal `decimals`, in
// units of that decimal, in [0, 1). total (of precision_words words) is used up.
// The sweeps run on `threads` threads (1: the calling thread's own); with
// more, sweeps_memory holds digits_wavefront_bytes() for their state.
double take_decimals(char* text, Fraction& total, uint16_t precision_words, int32_t decimals, int threads,
                     void* sweeps_memory);

// The lowest word of a fraction of `words` words that the decimal sweeps
// need with `decimals` decimals still to come: the words below it are worth
// less than 2^-64 of a unit of the last of those decimals together, whatever
// they hold, since the sweeps to come multiply them by 10^decimals in all.
// Each batch of sweeps starts there at the least, and so leaves out the
// low words that the decimals taken so far used up: with decimals^2 words,
// some 2/5 of the sweeps' work. The decimals and the rest that they leave
// lie below those of every word by less than 2^-53 of a unit of the last
// decimal, far below the margin of settle_decimals.
uint16_t lowest_word_needed(uint16_t words, int32_t decimals);

// Decides the first `decimals` decimals of pi from those of total in text, with
// the rest beyond them and the drift of total below the exact series sum, in
// units of its last word. Corrects text and returns true when the decimals are
// certain; returns false when precision_words words cannot tell.
bool settle_decimals(char* text, int32_t decimals, double rest, double drift, uint16_t precision_words);

// Writes "3." and the first `decimals` characters of text to stdout, with no line end.
void print_decimals(const char* text, int32_t decimals);

#endif
