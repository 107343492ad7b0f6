// The series engine. The four series share their odd divisors and signs, so a
// pass combines the four terms of one odd power, divides that once by the odd
// number and adds it to or subtracts it from total.
//
// Every division truncates. Beside each term the engine keeps its shortfall,
// the exact value less the stored one, in units of the last word: a division by
// x that drops the remainder r turns a shortfall e into (r + e) / x. From these
// it follows how far total has drifted from the exact sum of the series.
#include "series.h"

#include <cstdio>

namespace {

// A term of the three deeper series: it is divided twice per pass by the
// denominator of its argument and joins the combined term with its sign.
struct DeepTerm {
    Fraction* term;
    double shortfall;
    uint16_t divisor;
    int label;
    bool subtracted;
};

// The progress line of one pass: up to four fields and the closing "\r".
struct ProgressLine {
    char text[48];
    int size;
};

void show_length(ProgressLine& line, int label, uint16_t length)
{
    line.size += std::snprintf(line.text + line.size, sizeof line.text - line.size,
                               "  %d: %5d", label, length);
}

// One write per pass keeps the display cheap; a failed write is of no concern.
void draw(ProgressLine& line)
{
    line.text[line.size++] = '\r';
    std::fwrite(line.text, 1, line.size, stderr);
}

// Adds src to dest, or subtracts it, and returns src's shortfall with the sign
// that it takes in dest.
double join(Fraction& dest, const Fraction& src, bool subtracted, double shortfall)
{
    if (subtracted) {
        fraction_subtract(dest, src);
        return -shortfall;
    }
    fraction_add(dest, src);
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

double sum_series(Fraction& term1, Fraction& term2, Fraction& term3, Fraction& term4,
                  Fraction& combined, Fraction& total, uint16_t precision_words)
{
    // 88/28 is 3 + 4/28: the 3 is held back and enters term1's first division.
    double shortfall1 = start_term(term1, 28, 4, precision_words);
    DeepTerm deep[] = {
        {&term2, start_term(term2, 443, 8, precision_words), 443, 2, false},
        {&term3, start_term(term3, 1393, 20, precision_words), 1393, 3, true},
        {&term4, start_term(term4, 11018, 40, precision_words), 11018, 4, true},
    };
    fraction_copy(total, term1);
    double drift = shortfall1;
    for (const DeepTerm& d : deep)
        drift += join(total, *d.term, d.subtracted, d.shortfall);

    uint16_t integer_carry = 3;
    uint16_t odd_divisor = 1;
    bool sign_flag = false;
    while (term1.length != 0) {
        ProgressLine line{};
        uint32_t remainder = fraction_divide(term1, 784, integer_carry);
        shortfall1 = (remainder + shortfall1) / 784;
        integer_carry = 0;
        show_length(line, 1, term1.length);
        if (term1.length != 0) {
            fraction_copy(combined, term1);
            double combined_shortfall = shortfall1;
            // A deeper term is worked only while every term before it is live.
            for (DeepTerm& d : deep) {
                if (d.term->length == 0)
                    break;
                double square = double(d.divisor) * d.divisor;
                d.shortfall = (fraction_divide_twice(*d.term, d.divisor) + d.shortfall) / square;
                show_length(line, d.label, d.term->length);
                if (d.term->length == 0)
                    break;
                combined_shortfall += join(combined, *d.term, d.subtracted, d.shortfall);
            }
            odd_divisor += 2;
            remainder = fraction_divide(combined, odd_divisor, 0);
            if (combined.length != 0) {
                sign_flag = !sign_flag;
                double lost = (remainder + combined_shortfall) / odd_divisor;
                drift += join(total, combined, sign_flag, lost);
            } else {
                term1.length = 0;  // the combined term has run out: the series is done
            }
        }
        draw(line);
    }
    return drift;
}
