#include "decimals.h"

#include <cassert>
#include <cstdio>

uint16_t next_digit_group(Fraction& total, uint16_t precision_words)
{
    uint16_t start = total.length;
    assert(start < precision_words);
    uint32_t product = uint32_t{total.words[start]} * 10000;
    // 10000 = 16 * 625: every group pushes four more zero bits in at the bottom,
    // so once the start word turns zero no carry from below can reach it again.
    if (static_cast<uint16_t>(product) == 0)
        ++total.length;
    total.words[start] = static_cast<uint16_t>(product);
    for (uint16_t i = start + 1; i < precision_words; ++i) {
        product = uint32_t{total.words[i]} * 10000 + (product >> 16);
        total.words[i] = static_cast<uint16_t>(product);
    }
    return static_cast<uint16_t>(product >> 16);
}

void print_decimals(Fraction& total, uint16_t precision_words, int32_t decimals)
{
    std::fputs("3.", stdout);
    total.length = 0;
    for (; decimals > 4; decimals -= 4)
        std::printf("%04d", next_digit_group(total, precision_words));
    // The last group is formatted whole and cut: truncation, never rounding.
    char last[5];
    std::snprintf(last, sizeof last, "%04d", next_digit_group(total, precision_words));
    for (int32_t i = 0; i < decimals; ++i)
        std::putchar(last[i]);
}
