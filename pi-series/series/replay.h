// What the engines of the series share: its terms' constants, the set-up, and
// the record of a pass, from which its drift and its progress line are worked
// out in pass order, whatever engine ran the pass.
#ifndef PI_SERIES_SERIES_REPLAY_H
#define PI_SERIES_SERIES_REPLAY_H

#include <cstdint>

#include "series/fractions.h"
#include "series/progress.h"

// 784 = 28 * 28, the one square of the four denominators that fits in the
// 16-bit divisor of fraction_divide: term1 takes one division by it per pass,
// where the deeper terms, whose squares do not fit, take two by x (done as one
// by the square, with the lengths that two divisions give).
constexpr uint16_t term1_divisor = 28 * 28;

// The deeper terms, 2 to 4: the denominators of their arguments.
constexpr int deep_terms = series_terms - 1;
constexpr uint16_t deep_divisors[deep_terms] = {443, 1393, 11018};
// Their coefficients in the sum: 8 atan(1/443) + 20 atan(1/1393) + 40 atan(1/11018), signs apart.
constexpr uint16_t deep_coefficients[deep_terms] = {8, 20, 40};

// The remainders and lengths of one pass, as its divisions left them.
struct PassRecord {
    uint32_t term1_remainder;
    uint16_t term1_length;
    uint32_t deep_remainders[deep_terms];  // of the deeper terms divided in the pass
    uint16_t deep_lengths[deep_terms];
    uint32_t combined_remainder;  // of the combined term's division by the odd divisor
    bool combined_empty;          // the combined term ran out: the series is done
};

// The drift of total and the state of the passes, worked out pass by pass.
struct Replay {
    double shortfall1;
    double shortfall[deep_terms];
    double drift;
    int live_deep;  // the deeper terms still worked: those before the first that ran out
    uint16_t odd_divisor;
    // Set when the last combined term was subtracted from total: the terms of
    // the series alternate in sign, starting with a subtraction of the cubes.
    bool sign_flag;
    Progress progress;  // the lines drawn, not yet written
};

// Gives the four terms their first values and total their sum, less 3, and
// starts the replay. Every record needs a zero-filled array.
Replay set_up_series(SeriesFractions& fractions, uint16_t precision_words);

// Works out the drift of one more pass and draws its progress line, left in
// replay.progress to be written. Returns false when the pass ended the series.
bool replay_pass(Replay& replay, const PassRecord& record);

// The deeper terms that take part in a pass's combined term, of `live` divided:
// those before the first that ran out.
int deep_terms_joining(const uint16_t* deep_lengths, int live);

// Sets dest to term1 + term2 - term3 - term4, of the deeper terms the first `live`.
void combine_terms(Fraction& dest, const SeriesFractions& fractions, int live);

#endif
