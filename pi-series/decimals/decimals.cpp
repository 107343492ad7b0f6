#include "decimals/decimals.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "decimals/digits_wavefront.h"
#include "tuning.h"

namespace {

constexpr int32_t batch_sweeps = PI_SERIES_DIGITS_BATCH_SWEEPS;

// The groups that hold `decimals` decimals: a request of 0 still takes one.
int32_t groups_for(int32_t decimals)
{
    return decimals > 4 ? (decimals + 3) / 4 : 1;
}

// Adds step (+1 or -1) to the decimals in text, read as one integer, carrying
// or borrowing through them. pi's decimals are neither all 0 nor all 9.
void shift_decimals(char* text, int32_t decimals, int step)
{
    const char wraps = step > 0 ? '9' : '0';
    int32_t i = decimals - 1;
    for (; i >= 0 && text[i] == wraps; --i)
        text[i] = step > 0 ? '0' : '9';
    assert(i >= 0);
    text[i] = static_cast<char>(text[i] + step);
}

// 10^decimals / 2^(16 precision_words), the last decimal's worth in units of
// the last word, to some 1e-12 of itself: multiplied by 10^15 (exact) while
// below 1, else halved 32 times (exact), so that it stays in range. The one
// call of the math library that it stands for, exp2, had the program load
// that library, which took 0.13 ms of each run's start.
double last_decimal_in_units(int32_t decimals, uint16_t precision_words)
{
    double unit = 1;
    int32_t tens = decimals;
    int32_t twos = 16 * int32_t{precision_words};
    while (tens > 0 || twos > 0) {
        if (tens > 0 && (unit < 1 || twos == 0)) {
            const int32_t step = tens < 15 ? tens : 15;
            double power = 1;
            for (int32_t k = 0; k < step; ++k)
                power *= 10;
            unit *= power;
            tens -= step;
        } else {
            const int32_t step = twos < 32 ? twos : 32;
            unit /= static_cast<double>(uint64_t{1} << step);
            twos -= step;
        }
    }
    return unit;
}

}  // namespace

void put_digits(char* text, uint64_t value, int count)
{
    // By hand: a formatted print of each sweep's sixteen took some 2% of a
    // run of 3000 decimals.
    for (int i = count - 1; i >= 0; --i) {
        text[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

uint16_t lowest_word_needed(uint16_t words, int32_t decimals)
{
    assert(decimals >= 0);
    // The bits of 10^decimals, rounded up (3.322 > log2 10), and 64 more:
    // the words below are worth less than 2^(-16 needed) of the whole.
    const int64_t bits = (int64_t{decimals} * 3322 + 999) / 1000 + 64;
    const int64_t needed = (bits + 15) / 16;
    return needed >= words ? 0 : static_cast<uint16_t>(words - needed);
}

std::size_t decimals_text_size(int32_t decimals)
{
    return 4 * static_cast<std::size_t>(groups_for(decimals)) + 1;
}

double take_decimals(char* text, Fraction& total, uint16_t precision_words, int32_t decimals, int threads,
                     void* sweeps_memory)
{
    // The start index begins at the bottom word and rises as low words turn zero.
    DigitWords digits{total.words, 0, precision_words};
    int32_t groups = groups_for(decimals);
    int32_t g = 0;
    // Four groups per sweep over the words, in batches, each from the lowest
    // word that its decimals need; then the last groups one by one. The
    // wavefront's batches are these, from the same words.
    if (threads > 1) {
        take_four_groups_on(text, digits, groups / 4, 4 * groups, threads, sweeps_memory);
        g = groups / 4 * 4;
    }
    while (groups - g >= 4) {
        uint64_t sweeps[batch_sweeps];
        const int32_t count = std::min<int32_t>(batch_sweeps, (groups - g) / 4);
        digits.start = std::max(digits.start, lowest_word_needed(precision_words, 4 * (groups - g)));
        next_four_digit_groups(digits, sweeps, count);
        for (int32_t k = 0; k < count; ++k, g += 4) {
            put_digits(text + 4 * g, sweeps[k], 16);
        }
    }
    for (; g < groups; ++g) {
        put_digits(text + 4 * g, next_digit_group(digits), 4);
    }
    text[4 * groups] = '\0';
    // The rest: the characters of the last group past the cut, then the top
    // words of what remains in total (a double holds no more of it).
    double rest = 0;
    for (uint16_t i = precision_words > 4 ? precision_words - 4 : 0; i < precision_words; ++i)
        rest = (rest + total.words[i]) / 65536;
    for (int32_t i = 4 * groups - 1; i >= decimals; --i)
        rest = (rest + (text[i] - '0')) / 10;
    return rest;
}

bool settle_decimals(char* text, int32_t decimals, double rest, double drift, uint16_t precision_words)
{
    // pi - 3 = (total + drift + t) / 2^(16 W), with |t| <= 2 for the series'
    // omitted tail, the tiny terms a pass skipped and the rounding of drift.
    // In units of the last decimal: (pi - 3) 10^d = D + rest + unit (drift + t).
    double unit = last_decimal_in_units(decimals, precision_words);
    // A margin far above the rounding of rest and unit and the words that the
    // sweeps left out (lowest_word_needed), far below one unit.
    const double margin = 1e-12;
    double low = std::floor(rest + unit * (drift - 2) - margin);
    double high = std::floor(rest + unit * (drift + 2) + margin);
    if (low != high)
        return false;
    assert(low >= -1 && low <= 1);
    if (low != 0)
        shift_decimals(text, decimals, low > 0 ? 1 : -1);
    return true;
}

void print_decimals(const char* text, int32_t decimals)
{
    std::fputs("3.", stdout);
    std::fwrite(text, 1, static_cast<std::size_t>(decimals), stdout);
}
