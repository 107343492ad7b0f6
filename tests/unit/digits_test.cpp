// next_digit_group: the decimal groups of a binary fraction and its start index.
#include "decimals/decimals.h"
#include "decimals/digits_wavefront.h"
#include "tuning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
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
    DigitWords total{words.data(), 0, 3};
    EXPECT_EQ(next_digit_group(total), 5000);
    EXPECT_EQ(next_digit_group(total), 0);
    EXPECT_EQ(words, Words({0, 0, 0}));
}

TEST(NextDigitGroup, StartIndexRisesByOneWordAtMost)
{
    Words words = {0, 0, 0, 1};
    DigitWords total{words.data(), 0, 4};
    for (uint16_t expected_start = 1; expected_start <= 3; ++expected_start) {
        next_digit_group(total);
        EXPECT_EQ(total.start, expected_start);
    }
}

TEST(NextDigitGroup, StartIndexStaysWhileItsWordIsNonZero)
{
    Words words = {1, 0};  // 1 * 10000 leaves non-zero low bits
    DigitWords total{words.data(), 0, 2};
    next_digit_group(total);
    EXPECT_EQ(total.start, 0);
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
        DigitWords total{words.data(), 0, static_cast<uint16_t>(count)};
        // Every group adds four zero bits at the bottom: 4 * count groups empty the words.
        for (size_t group = 0; group < 4 * count - 1; ++group) {
            uint16_t start = total.start;
            ASSERT_EQ(next_digit_group(total), plain_group(plain));
            ASSERT_EQ(words, plain);
            ASSERT_TRUE(total.start == start || (total.start == start + 1 && words[start] == 0));
            for (uint16_t i = 0; i < total.start; ++i)
                ASSERT_EQ(words[i], 0) << "below the start index";
        }
    }
}

}  // namespace

namespace {

struct SettleCase {
    const char* name;
    const char* text;
    int32_t decimals;
    double rest;
    double drift;
    uint16_t precision_words;
    bool settled;
    const char* expected;
};

// With 4 decimals of 2 words a unit of the last word is 10^4 / 2^32 = 2.3e-6
// of the last decimal; a drift of 500 units moves the cut by 0.00116.
const SettleCase settle_cases[] = {
    {"rest_far_from_the_cut_keeps_the_decimals", "1415", 4, 0.5, 3.0, 2, true, "1415"},
    {"drift_over_the_next_decimal_carries", "1399", 4, 0.9995, 500.0, 2, true, "1400"},
    {"drift_under_the_cut_borrows", "1400", 4, 0.0005, -500.0, 2, true, "1399"},
    {"the_unknown_two_units_across_the_cut_cannot_tell", "1415", 4, 0.999999, 0.0, 2, false, "1415"},
    {"below_the_cut_by_less_than_two_units_cannot_tell", "1415", 4, 0.000001, 0.0, 2, false, "1415"},
    {"more_words_make_the_same_rest_certain", "1415", 4, 0.999999, 0.0, 3, true, "1415"},
    {"only_the_decimals_asked_for_change", "1499", 2, 0.9995, 500.0, 1, true, "1599"},
    {"no_decimals_are_always_certain", "1415", 0, 0.14159, 100.0, 1, true, "1415"},
};

class Settle : public testing::TestWithParam<SettleCase> {};

TEST_P(Settle, DecidesTheDecimalsOrSaysItCannot)
{
    const SettleCase& c = GetParam();
    char text[5];
    std::snprintf(text, sizeof text, "%s", c.text);
    EXPECT_EQ(settle_decimals(text, c.decimals, c.rest, c.drift, c.precision_words), c.settled);
    EXPECT_STREQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Settle, testing::ValuesIn(settle_cases),
                         [](const testing::TestParamInfo<SettleCase>& p) { return p.param.name; });

// The decimals of random fractions, from the words that they need, against
// those of every word times 10000 group by group, on one thread and on
// three: the same text, and the rest beyond the cut within 2^-40 of a unit,
// where leaving out a word more than the decimals allow is some 2^-16 off.
TEST(TakeDecimals, FromTheWordsNeededAgreeWithEveryWord)
{
    std::mt19937 random(31);
    for (int threads : {1, 3}) {
        for (uint16_t size : {3, 40, 700, 3000}) {
            for (int32_t decimals : {size * 236 / 49 - 17, size * 236 / 49 - 2}) {
                if (decimals < 0)
                    continue;
                Words words(size);
                for (uint16_t& w : words)
                    w = static_cast<uint16_t>(random());
                Words every = words;
                const int32_t groups = static_cast<int32_t>(decimals_text_size(decimals) - 1) / 4;
                std::string expected;
                for (int32_t g = 0; g < groups; ++g) {
                    char group[8];
                    std::snprintf(group, sizeof group, "%04u", unsigned{plain_group(every)});
                    expected += group;
                }
                double expected_rest = 0;
                for (int i = size > 4 ? size - 4 : 0; i < size; ++i)
                    expected_rest = (expected_rest + every[static_cast<std::size_t>(i)]) / 65536;
                for (int32_t i = 4 * groups - 1; i >= decimals; --i)
                    expected_rest = (expected_rest + (expected[static_cast<std::size_t>(i)] - '0')) / 10;

                Fraction total{words.data(), size};
                std::vector<char> text(decimals_text_size(decimals));
                std::vector<char> memory(digits_wavefront_bytes() + 64);
                void* at = memory.data();
                std::size_t space = memory.size();
                const double rest = take_decimals(text.data(), total, size, decimals, threads,
                                                  std::align(64, memory.size() - 64, at, space));
                ASSERT_EQ(std::string(text.data()), expected) << size << " words, " << decimals << " decimals";
                EXPECT_NEAR(rest, expected_rest, 0x1p-40) << size << " words, " << decimals << " decimals";
            }
        }
    }
}

TEST(TakeDecimals, GivesTheGroupsAndTheRestBeyondTheCut)
{
    // 0.125 is 0x2000 / 2^16: its decimals end after the third.
    for (int32_t decimals : {0, 1, 2, 3, 4, 5}) {
        Words words = {0, 0x2000};  // 0.125
        Fraction total{words.data(), 2};
        std::vector<char> text(decimals_text_size(decimals));
        double rest = take_decimals(text.data(), total, 2, decimals, 1, nullptr);
        const std::string expansion = "12500000";
        EXPECT_EQ(std::string(text.data()), expansion.substr(0, text.size() - 1));
        // What lies beyond the d-th decimal of 0.125, in units of that decimal.
        double expected_rest = decimals == 0 ? 0.125 : decimals == 1 ? 0.25 : decimals == 2 ? 0.5 : 0.0;
        EXPECT_DOUBLE_EQ(rest, expected_rest) << decimals << " decimals";
    }
}

}  // namespace

namespace {

constexpr int batch_sweeps = PI_SERIES_DIGITS_BATCH_SWEEPS;

// The four-group sweeps as a wavefront against one after the other, each
// batch of them from the lowest word needed, on random fractions of a few
// words to some thousands (blocks of 512 words, divided evenly or not): the
// same text, the same words and the same start index.
TEST(FourGroupSweeps, OnThreadsAgreeWithOneAfterTheOther)
{
    std::mt19937 random(12);
    for (int threads : {1, 2, 3, 8}) {
        for (uint16_t size : {1, 2, 5, 100, 511, 512, 513, 1500, 3000, 5001}) {
            // As many sweeps as a request of these words takes.
            const int sweeps = static_cast<int>(size) * 236 / 49 / 16;
            Words words(size);
            for (uint16_t& w : words)
                w = static_cast<uint16_t>(random());
            Words expected = words;
            std::string text(16 * static_cast<size_t>(sweeps), '?');
            std::string expected_text = text;
            DigitWords fast{words.data(), 0, size};
            DigitWords slow{expected.data(), 0, size};
            std::vector<char> memory(digits_wavefront_bytes() + 64);
            void* at = memory.data();
            std::size_t space = memory.size();
            const int32_t decimals = 16 * sweeps + 3;
            take_four_groups_on(&text[0], fast, sweeps, decimals, threads,
                                std::align(64, memory.size() - 64, at, space));
            for (int k = 0; k < sweeps; ++k) {
                char four[24];
                uint64_t groups;
                if (k % batch_sweeps == 0)
                    slow.start = std::max(slow.start, lowest_word_needed(size, decimals - 16 * k));
                next_four_digit_groups(slow, &groups, 1);
                std::snprintf(four, sizeof four, "%016llu", static_cast<unsigned long long>(groups));
                expected_text.replace(16 * static_cast<size_t>(k), 16, four);
            }
            ASSERT_EQ(text, expected_text) << size << " words on " << threads << " threads";
            ASSERT_EQ(words, expected) << size << " words on " << threads << " threads";
            ASSERT_EQ(fast.start, slow.start) << size << " words on " << threads << " threads";
        }
    }
}

}  // namespace
