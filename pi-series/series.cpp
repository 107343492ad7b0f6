// The series engine. The four series share their odd divisors and signs, so a
// pass combines the four terms of one odd power, divides that once by the odd
// number and adds it to or subtracts it from total.
//
// Every division truncates. Beside each term the engine keeps its shortfall,
// the exact value less the stored one, in units of the last word: a division by
// x that drops the remainder r turns a shortfall e into (r + e) / x. From these
// it follows how far total has drifted from the exact sum of the series. The
// engines leave a record of each pass; the drift and the progress line are
// worked out from the records in pass order.
#include "series.h"

#include "passes.h"
#include "wavefront.h"

namespace {

// The first term of an arctangent series: coefficient / denominator, below 1.
double start_term(Fraction& term, uint16_t denominator, uint16_t coefficient, uint16_t precision_words)
{
    term.length = precision_words;
    return double(fraction_divide(term, denominator, coefficient)) / denominator;
}

// Sets dest to term1 + term2 - term3 - term4, of the deeper terms the first `live`.
void combine(Fraction& dest, const SeriesFractions& fractions, int live)
{
    const Fraction none{nullptr, 0};
    const Fraction* deep[deep_terms] = {&fractions.term2, &fractions.term3, &fractions.term4};
    for (int k = live; k < deep_terms; ++k)
        deep[k] = &none;
    fraction_combine(dest, fractions.term1, *deep[0], *deep[1], *deep[2]);
}

// The shortfall of the combined term of the first `live` deeper terms.
double combined_shortfall(const Replay& replay, int live)
{
    double shortfall = replay.shortfall1;
    for (int k = 0; k < live; ++k)
        shortfall += k == 0 ? replay.shortfall[k] : -replay.shortfall[k];
    return shortfall;
}

// The passes on the calling thread. A pass's combined term waits for its odd
// division until the next pass, whose divisions do not depend on it: all of
// them run side by side. So a pass's record is complete once that division is
// done, and the divisions of the pass after the last are done for nothing.
void run_passes(SeriesFractions& fractions, Replay& replay)
{
    Fraction* const deep[deep_terms] = {&fractions.term2, &fractions.term3, &fractions.term4};
    uint16_t integer_carry = 3;
    uint16_t odd_divisor = 1;
    int live_deep = deep_terms;
    bool combined_waits = false;
    PassRecord record{};
    for (;;) {
        Division divisions[fraction_divisions_at_most];
        uint32_t remainders[fraction_divisions_at_most];
        int count = 0;
        divisions[count++] = division_once(fractions.term1, term1_divisor, integer_carry);
        for (int k = 0; k < live_deep; ++k)
            divisions[count++] = division_twice(*deep[k], deep_divisors[k]);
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
            flush_progress(replay.progress);
            if (!going)
                return;
        }
        record = PassRecord{};
        integer_carry = 0;
        record.term1_remainder = remainders[0];
        record.term1_length = fractions.term1.length;
        if (fractions.term1.length == 0) {
            replay_pass(replay, record);
            flush_progress(replay.progress);
            return;
        }
        for (int k = 0; k < live_deep; ++k) {
            record.deep_remainders[k] = remainders[1 + k];
            record.deep_lengths[k] = deep[k]->length;
        }
        live_deep = deep_terms_joining(record.deep_lengths, live_deep);
        combine(fractions.combined, fractions, live_deep);
        combined_waits = true;
    }
}

}  // namespace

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
    replay.shortfall1 = start_term(fractions.term1, 28, 4, precision_words);
    replay.shortfall[0] = start_term(fractions.term2, 443, 8, precision_words);
    replay.shortfall[1] = start_term(fractions.term3, 1393, 20, precision_words);
    replay.shortfall[2] = start_term(fractions.term4, 11018, 40, precision_words);
    combine(fractions.total, fractions, deep_terms);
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

double sum_series(SeriesFractions& fractions, uint16_t precision_words)
{
    return sum_series_on(fractions, precision_words, series_threads(precision_words));
}

double sum_series_on(SeriesFractions& fractions, uint16_t precision_words, int threads)
{
    Replay replay = set_up_series(fractions, precision_words);
    // Without the wavefront's state, the passes go one after the other.
    if (threads <= 1 || !run_wavefront(fractions, precision_words, threads, replay))
        run_passes(fractions, replay);
    return replay.drift;
}
