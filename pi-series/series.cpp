// The series engine. The four series share their odd divisors and signs, so a
// pass combines the four terms of one odd power, divides that once by the odd
// number and adds it to or subtracts it from total.
//
// Every division truncates. Beside each term the engine keeps its shortfall,
// the exact value less the stored one, in units of the last word: a division by
// x that drops the remainder r turns a shortfall e into (r + e) / x. From these
// it follows how far total has drifted from the exact sum of the series.
#include "series.h"

#include "progress.h"

namespace {

// A term of the three deeper series: it is divided twice per pass by the
// denominator of its argument.
struct DeepTerm {
    Fraction* term;
    double shortfall;
    uint16_t divisor;
    int label;
};

// 784 = 28 * 28, the one square of the four denominators that fits in the
// 16-bit divisor of fraction_divide: term1 takes one division by it per pass,
// where the deeper terms, whose squares do not fit, take two by x (done as one
// by the square, with the lengths that two divisions give).
constexpr uint16_t term1_divisor = 28 * 28;

// Sets dest to term1 + term2 - term3 - term4, of the deeper terms the first
// `live` only, and returns its shortfall.
double combine(Fraction& dest, const Fraction& term1, double shortfall1, const DeepTerm* deep, int live)
{
    const Fraction none{nullptr, 0};
    const Fraction* t[3];
    double shortfall = shortfall1;
    for (int k = 0; k < 3; ++k) {
        t[k] = k < live ? deep[k].term : &none;
        if (k < live)
            shortfall += k == 0 ? deep[k].shortfall : -deep[k].shortfall;
    }
    fraction_combine(dest, term1, *t[0], *t[1], *t[2]);
    return shortfall;
}

// The first term of an arctangent series: coefficient / denominator, below 1.
double start_term(Fraction& term, uint16_t denominator, uint16_t coefficient,
                  uint16_t precision_words)
{
    term.length = precision_words;
    return double(fraction_divide(term, denominator, coefficient)) / denominator;
}

}  // namespace

double sum_series(SeriesFractions& fractions, uint16_t precision_words)
{
    Fraction& term1 = fractions.term1;
    Fraction& combined = fractions.combined;
    Fraction& total = fractions.total;
    // 88/28 is 3 + 4/28: the 3 is held back and enters term1's first division.
    double shortfall1 = start_term(term1, 28, 4, precision_words);
    DeepTerm deep[] = {
        {&fractions.term2, start_term(fractions.term2, 443, 8, precision_words), 443, 2},
        {&fractions.term3, start_term(fractions.term3, 1393, 20, precision_words), 1393, 3},
        {&fractions.term4, start_term(fractions.term4, 11018, 40, precision_words), 11018, 4},
    };
    double drift = combine(total, term1, shortfall1, deep, 3);

    uint16_t integer_carry = 3;
    uint16_t odd_divisor = 1;
    // Set when the last combined term was subtracted from total: the terms of
    // the series alternate in sign, starting with a subtraction of the cubes.
    bool sign_flag = false;
    // The deeper terms still worked: those before the first one that ran out.
    int live_deep = 3;
    // A pass's combined term waits for its odd division until the next pass,
    // whose divisions do not depend on it: all of them run side by side. So
    // a pass's line is drawn once that division is done, and the divisions of
    // the pass after the last are done for nothing.
    bool combined_waits = false;
    double combined_shortfall = 0;
    ProgressLine line{};
    for (;;) {
        Division divisions[fraction_divisions_at_most];
        uint32_t remainders[fraction_divisions_at_most];
        int count = 0;
        divisions[count++] = division_once(term1, term1_divisor, integer_carry);
        for (int k = 0; k < live_deep; ++k)
            divisions[count++] = division_twice(*deep[k].term, deep[k].divisor);
        if (combined_waits) {
            // The combined term joins total with the next sign as it is divided.
            odd_divisor += 2;
            divisions[count++] = division_into_sum(combined, odd_divisor, total, !sign_flag);
        }
        fraction_divide_all(remainders, divisions, count);

        if (combined_waits) {
            // The end of the last pass, unless the combined term has run out, and
            // then the series is done.
            bool done = combined.length == 0;
            if (!done) {
                sign_flag = !sign_flag;
                double lost = (remainders[count - 1] + combined_shortfall) / odd_divisor;
                drift += sign_flag ? -lost : lost;
            }
            draw(line);
            if (done)
                break;
        }

        line = ProgressLine{};
        shortfall1 = (remainders[0] + shortfall1) / term1_divisor;
        integer_carry = 0;
        show_length(line, 1, term1.length);
        if (term1.length == 0) {
            draw(line);
            break;
        }
        // A deeper term counts only while every term before it is live.
        for (int k = 0; k < live_deep; ++k) {
            DeepTerm& d = deep[k];
            // The term's two divisions by x count as one by x squared.
            d.shortfall = (remainders[1 + k] + d.shortfall) / (double(d.divisor) * d.divisor);
            show_length(line, d.label, d.term->length);
            if (d.term->length == 0) {
                live_deep = k;
                break;
            }
        }
        combined_shortfall = combine(combined, term1, shortfall1, deep, live_deep);
        combined_waits = true;
    }
    return drift;
}
