// next_digit_group: the decimal groups of a binary fraction and its start index.
#include "decimals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Words = std::vector<uint16_t>;

// The next group found the plain way: all words times 10000, no start index.
uint16_t plain_group(Words& words)
{
    uint32_t carry = 0;
    for (uint16_t& w : words) {
        uint32_t product = uint32_t{w} * 10000 + carry;
        w = static_cast<uint16_t>(product);
        carry = product >> 16;
    }
    return static_cast<uint16_t>(carry);
}

TEST(NextDigitGroup, OneHalfGivesFiveThenZeros)
{
    Words words = {0, 0, 0x8000};
    Fraction total{words.data(), 0};
    EXPECT_EQ(next_digit_group(total, 3), 5000);
    EXPECT_EQ(next_digit_group(total, 3), 0);
    EXPECT_EQ(words, Words({0, 0, 0}));
}

TEST(NextDigitGroup, StartIndexRisesByOneWordAtMost)
{
    Words words = {0, 0, 0, 1};
    Fraction total{words.data(), 0};
    for (uint16_t expected_start = 1; expected_start <= 3; ++expected_start) {
        next_digit_group(total, 4);
        EXPECT_EQ(total.length, expected_start);
    }
}

TEST(NextDigitGroup, StartIndexStaysWhileItsWordIsNonZero)
{
    Words words = {1, 0};  // 1 * 10000 leaves non-zero low bits
    Fraction total{words.data(), 0};
    next_digit_group(total, 2);
    EXPECT_EQ(total.length, 0);
    EXPECT_EQ(words[0], 10000);
}

TEST(NextDigitGroup, AgreesWithThePlainMultiplication)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> word(0, 65535);
    for (size_t count : {1, 2, 5, 22, 159, 400}) {
        Words words(count);
        for (uint16_t& w : words)
            w = static_cast<uint16_t>(word(random));
        Words plain = words;
        Fraction total{words.data(), 0};
        // Every group adds four zero bits at the bottom: 4 * count groups empty the words.
        for (size_t group = 0; group < 4 * count - 1; ++group) {
            uint16_t start = total.length;
            ASSERT_EQ(next_digit_group(total, static_cast<uint16_t>(count)), plain_group(plain));
            ASSERT_EQ(words, plain);
            ASSERT_TRUE(total.length == start || (total.length == start + 1 && words[start] == 0));
            for (uint16_t i = 0; i < total.length; ++i)
                ASSERT_EQ(words[i], 0) << "below the start index";
        }
    }
}

}  // namespace
