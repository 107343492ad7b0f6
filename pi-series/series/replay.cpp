// The set-up of the series and the replay of its passes. The four series
// share their odd divisors and signs, so a pass combines the four terms of one
// odd power, divides that once by the odd number and adds it to or subtracts
// it from total.
//
// Every division truncates. Beside each term the engine keeps its shortfall,
// the exact value less the stored one, in units of the last word: a division by
// x that drops the remainder r turns a shortfall e into (r + e) / x. From these
// it follows how far total has drifted from the exact sum of the series. The
// engines leave a record of each pass; the drift and the progress line are
// worked out from the records in pass order.
#include "series/replay.h"

#include "fraction/fraction.h"

namespace {

// The first term of an arctangent series: coefficient / denominator, below 1.
double start_term(Fraction& term, uint16_t denominator, uint16_t coefficient, uint16_t precision_words)
{
    term.length = precision_words;
    return double(fraction_divide(term, denominator, coefficient)) / denominator;
}

// The shortfall of the combined term of the first `live` deeper terms.
double combined_shortfall(const Replay& replay, int live)
{
    double shortfall = replay.shortfall1;
    for (int k = 0; k < live; ++k)
        shortfall += k == 0 ? replay.shortfall[k] : -replay.shortfall[k];
    return shortfall;
}

}  // namespace

void combine_terms(Fraction& dest, const SeriesFractions& fractions, int live)
{
    const Fraction none{nullptr, 0};
    const Fraction* deep[deep_terms];
    for (int k = 0; k < deep_terms; ++k)
        deep[k] = k < live ? &fractions.term[1 + k] : &none;
    fraction_combine(dest, fractions.term[0], *deep[0], *deep[1], *deep[2]);
}

int deep_terms_joining(const uint16_t* deep_lengths, int live)
{
    for (int k = 0; k < live; ++k)
        if (deep_lengths[k] == 0)
            return k;
    return live;
}

Replay set_up_series(SeriesFractions& fractions, uint16_t precision_words)
{
    Replay replay{};
    // 88/28 is 3 + 4/28: the 3 is held back and enters term1's first division.
    replay.shortfall1 = start_term(fractions.term[0], 28, 4, precision_words);
    for (int k = 0; k < deep_terms; ++k)
        replay.shortfall[k] = start_term(fractions.term[1 + k], deep_divisors[k], deep_coefficients[k], precision_words);
    combine_terms(fractions.total, fractions, deep_terms);
    replay.drift = combined_shortfall(replay, deep_terms);
    replay.live_deep = deep_terms;
    replay.odd_divisor = 1;
    replay.sign_flag = false;
    return replay;
}

bool replay_pass(Replay& replay, const PassRecord& record)
{
    ProgressLine line{};
    replay.shortfall1 = (record.term1_remainder + replay.shortfall1) / term1_divisor;
    show_length(line, 1, record.term1_length);
    if (record.term1_length == 0) {
        draw(replay.progress, line);
        return false;
    }
    // A deeper term counts only while every term before it is live.
    const int divided = replay.live_deep;
    for (int k = 0; k < divided; ++k) {
        const double square = double(deep_divisors[k]) * deep_divisors[k];
        // The term's two divisions by x count as one by x squared.
        replay.shortfall[k] = (record.deep_remainders[k] + replay.shortfall[k]) / square;
        show_length(line, 2 + k, record.deep_lengths[k]);
        if (record.deep_lengths[k] == 0) {
            replay.live_deep = k;
            break;
        }
    }
    const double shortfall = combined_shortfall(replay, replay.live_deep);
    replay.odd_divisor += 2;
    // Unless the combined term has run out, and then the series is done.
    if (!record.combined_empty) {
        replay.sign_flag = !replay.sign_flag;
        double lost = (record.combined_remainder + shortfall) / replay.odd_divisor;
        replay.drift += replay.sign_flag ? -lost : lost;
    }
    draw(replay.progress, line);
    return !record.combined_empty;
}
