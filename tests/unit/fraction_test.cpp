// The fraction operations on small hand-made records and on random ones.
#include "fraction/fraction.h"
#include "random_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace {

// Picks the call that the edge test's switch makes. The two-fold division, the four-term
// combination and the round trips have tests of their own further down.
enum class Operation { divide, add, subtract, copy };

struct EdgeCase {
    const char* name;
    Operation operation;
    // Words run from the lowest to the highest, and the array may be longer than the record, so
    // the words above the length can be checked too.
    Words dest;  // the whole array of the record written
    uint16_t dest_length;
    Words src;  // for divide: unused
    uint16_t src_length;
    uint16_t divisor;  // for divide
    // Below the divisor in every case, so the quotient fits in as many words as the dividend. At
    // the limit, 65534 * 65536 + 65535 over 65535 gives the word 65535 and the remainder 65534
    // again.
    uint16_t high;     // for divide
    Words expected;
    uint16_t expected_length;
    // Zero for the other operations, whose cases leave the test's remainder at its initial value.
    uint32_t expected_remainder;  // for divide
};

// For the case with high 4 and divisor 28, the top word comes first: 4 * 65536 / 28 is 9362
// (0x2492), remainder 8. Then 8 * 65536 / 28 is 18724 (0x4924), remainder 16, which is the one
// returned.
const EdgeCase edge_cases[] = {
    {"divide_trims_only_the_top_zero_quotient", Operation::divide, {5, 0, 0}, 3, {}, 0, 7, 0, {0, 0, 0}, 2, 5},
    {"divide_by_one_trims_a_zero_top_word", Operation::divide, {9, 0, 0}, 3, {}, 0, 1, 0, {9, 0, 0}, 2, 0},
    {"divide_empties_a_one_word_record", Operation::divide, {3}, 1, {}, 0, 4, 0, {0}, 0, 3},
    {"divide_with_the_largest_high_keeps_the_length", Operation::divide, {65535, 65535}, 2, {}, 0, 65535, 65534,
     {65535, 65535}, 2, 65534},
    {"divide_uses_high_as_the_integer_part", Operation::divide, {0, 0}, 2, {}, 0, 28, 4, {0x4924, 0x2492}, 2, 16},
    {"divide_leaves_the_words_above_length", Operation::divide, {10, 7, 7}, 1, {}, 0, 5, 0, {2, 7, 7}, 1, 0},
    {"add_carries_through_wrapping_words", Operation::add, {65535, 65535, 1}, 3, {1}, 1, 0, 0, {0, 0, 2}, 3, 0},
    {"add_lengthens_when_the_carry_leaves_the_top", Operation::add, {65535, 0}, 1, {1}, 1, 0, 0, {0, 1}, 2, 0},
    {"add_counts_a_stale_word_above_length_as_zero", Operation::add, {65535, 40000, 9}, 1, {1}, 1, 0, 0,
     {0, 1, 9}, 2, 0},
    {"add_of_equal_lengths", Operation::add, {40000, 3000, 7}, 2, {30000, 4000}, 2, 0, 0, {4464, 7001, 7}, 2, 0},
    {"subtract_borrows_through_zero_words", Operation::subtract, {0, 0, 5}, 3, {1}, 1, 0, 0, {65535, 65535, 4}, 3,
     0},
    {"subtract_of_an_equal_value_keeps_the_length", Operation::subtract, {4, 5, 6}, 3, {4, 5, 6}, 3, 0, 0,
     {0, 0, 0}, 3, 0},
    {"copy_keeps_the_words_above_the_new_length", Operation::copy, {9, 9, 9, 9}, 4, {1, 2}, 2, 0, 0, {1, 2, 9, 9}, 2,
     0},
    {"copy_of_an_empty_record", Operation::copy, {9, 9}, 2, {7, 7}, 0, 0, 0, {9, 9}, 0, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; failures then show the case's name instead of its raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class FractionEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(FractionEdge, GivesTheWordsAndTheLength)
{
    const EdgeCase& c = GetParam();
    // The operations write in place, so they get copies and the shared table stays as it is.
    Words dest = c.dest;
    Words src = c.src;
    Fraction d{dest.data(), c.dest_length};
    Fraction s{src.data(), c.src_length};
    uint32_t remainder = 0;
    switch (c.operation) {
    case Operation::divide: remainder = fraction_divide(d, c.divisor, c.high); break;
    case Operation::add: fraction_add(d, s); break;
    case Operation::subtract: fraction_subtract(d, s); break;
    case Operation::copy: fraction_copy(d, s); break;
    }
    // Compares the whole array, not just the words within the length, so a write above the record
    // fails as well.
    EXPECT_EQ(dest, c.expected);
    EXPECT_EQ(d.length, c.expected_length);
    EXPECT_EQ(remainder, c.expected_remainder);
    EXPECT_EQ(src, c.src) << "the source is read only";
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FractionEdge, testing::ValuesIn(edge_cases),
                         [](const testing::TestParamInfo<EdgeCase>& p) { return p.param.name; });

// fraction_combine: dest = a + b - c - d; an empty record stands for a term that
// does not join (its words are not read). Every case also holds step by step.
struct CombineCase {
    const char* name;
    // One word longer than a in every case: a carry out of the top has somewhere to go, and
    // without one the stale 9 must survive.
    Words dest;  // the whole array written
    Words a, b, c, d;
    Words expected;
    uint16_t expected_length;
};

// Where the borrow takes the carry back, {65535, 65535} + 1 is 2^32, and taking 1 away twice
// leaves 2^32 - 2, the words {65534, 65535, 0}. The length still counts the third word, because
// the carry reached it before the borrows did.
const CombineCase combine_cases[] = {
    {"carries_and_borrows_run_through_every_limb", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
     {0, 0, 0, 0, 0, 0, 0, 0, 7}, {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 0}, {2}, {},
     {65533, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 7, 9}, 9},
    {"a_carry_out_of_a_plus_b_lengthens_dest", {9, 9, 9}, {65535, 65535}, {1}, {}, {}, {0, 0, 1}, 3},
    {"the_carry_stays_a_word_when_the_borrow_takes_it_back", {9, 9, 9}, {65535, 65535}, {1}, {1}, {1},
     {65534, 65535, 0}, 3},
    {"without_a_carry_the_word_above_keeps_its_value", {9, 9, 9}, {5, 6}, {1}, {2}, {}, {4, 6, 9}, 2},
    {"terms_that_do_not_nest", {9, 9, 9, 9, 9, 9}, {1, 2, 3, 4, 5}, {1}, {0, 0, 0, 0, 1}, {0, 1},
     {2, 1, 3, 4, 4, 9}, 5},
    {"the_first_term_alone_is_a_copy", {9, 9, 9, 9, 9, 9}, {1, 2, 3, 4, 5}, {}, {}, {}, {1, 2, 3, 4, 5, 9}, 5},
    {"the_value_may_come_out_zero", {9, 9, 9, 9, 9, 9}, {0, 0, 0, 0, 1}, {}, {65535, 65535, 65535, 65535}, {1},
     {0, 0, 0, 0, 0, 9}, 5},
};

void PrintTo(const CombineCase& k, std::ostream* out)
{
    *out << k.name;
}

class FractionCombine : public testing::TestWithParam<CombineCase> {};

TEST_P(FractionCombine, GivesTheWordsAndTheLengthOfTheSteps)
{
    const CombineCase& k = GetParam();
    Words dest = k.dest;
    Words terms[4] = {k.a, k.b, k.c, k.d};
    Fraction t[4];
    // An absent term gets a null pointer, so reading its words would most likely crash rather than
    // go unnoticed.
    for (int i = 0; i < 4; ++i)
        t[i] = Fraction{terms[i].empty() ? nullptr : terms[i].data(), static_cast<uint16_t>(terms[i].size())};
    // Starts at length 0 over stale words, so the resulting length has to come from the operation
    // itself.
    Fraction d{dest.data(), 0};
    fraction_combine(d, t[0], t[1], t[2], t[3]);
    EXPECT_EQ(dest, k.expected);
    EXPECT_EQ(d.length, k.expected_length);
    // The same, step by step.
    Words steps = k.dest;
    // Runs on a second copy of the stale array, so both ways start alike and must meet the same
    // expected words and length. Both additions come before the subtractions, and absent terms are
    // skipped.
    Fraction s{steps.data(), 0};
    fraction_copy(s, t[0]);
    if (t[1].length != 0)
        fraction_add(s, t[1]);
    for (int i = 2; i < 4; ++i)
        if (t[i].length != 0)
            fraction_subtract(s, t[i]);
    EXPECT_EQ(steps, k.expected);
    EXPECT_EQ(s.length, k.expected_length);
}

INSTANTIATE_TEST_SUITE_P(Cases, FractionCombine, testing::ValuesIn(combine_cases),
                         [](const testing::TestParamInfo<CombineCase>& p) { return p.param.name; });

// The subtraction leaves three zero words with the length still 3. Each division then drops just
// one of them, giving the lengths 2, 1 and 0.
TEST(FractionDivide, AnEqualDifferenceLosesOneWordPerDivision)
{
    Words words = {4, 5, 6};
    Words same = words;
    Fraction f{words.data(), 3};
    Fraction g{same.data(), 3};
    fraction_subtract(f, g);
    // The loop has to end by the break: expected is unsigned, so a condition such as expected >= 0
    // would always hold and the value would wrap after 0.
    for (uint16_t expected = 2;; --expected) {
        fraction_divide(f, 3, 0);
        EXPECT_EQ(f.length, expected);
        if (expected == 0)
            break;
    }
}

// Random words with a non-zero top word, so that the record is exactly as long
// as its length.
Words exact_words(std::mt19937& random, size_t count)
{
    // The count must be at least 1, since back() needs a word to exist.
    Words words = random_words(random, count, count, Pattern::random);
    words.back() = static_cast<uint16_t>(1 + random() % 65535);
    return words;
}

// words * factor + addend, in place, as integers of words.size() words; returns
// what spills out of the top.
uint32_t multiply_add(Words& words, uint32_t factor, uint32_t addend)
{
    // Cannot overflow: with a 32-bit factor and addend, each sum stays below 2^48, so the carry
    // fits in 32 bits again after the shift. Undoing the division by 28, 18724 * 28 + 16 is 8 *
    // 65536, leaving word 0 and carry 8; then 9362 * 28 + 8 is 4 * 65536, so 4 spills out, the
    // original high.
    uint64_t carry = addend;
    for (uint16_t& w : words) {
        carry += uint64_t{w} * factor;
        w = static_cast<uint16_t>(carry);
        carry >>= 16;
    }
    return static_cast<uint32_t>(carry);
}

TEST(FractionDivide, MultiplyingBackRestoresTheNumber)
{
    std::mt19937 random(20261222);
    for (size_t count = 1; count <= 300; count += 7) {
        for (uint16_t divisor : {1, 3, 28, 443, 784, 1393, 11018, 65535}) {
            Words words = exact_words(random, count);
            uint16_t high = static_cast<uint16_t>(random() % divisor);
            Words quotient = words;
            Fraction f{quotient.data(), static_cast<uint16_t>(count)};
            uint32_t remainder = fraction_divide(f, divisor, high);
            ASSERT_LT(remainder, divisor);
            // A shortened record holds a zero word at its old top.
            ASSERT_TRUE(f.length == count || (f.length == count - 1 && quotient.back() == 0));
            // The top quotient word is zero just when high is 0 and the top word is below the
            // divisor. Any other high makes the dividend at least 65536, more than the largest
            // divisor.
            ASSERT_EQ(f.length == count, high != 0 || quotient.back() != 0);
            // Overwrites the quotient with the product, so the checks on its top word have to come
            // first. It runs over all count words, including a zero word the record has dropped.
            ASSERT_EQ(multiply_add(quotient, divisor, remainder), high);
            ASSERT_EQ(quotient, words) << count << " words over " << divisor;
        }
    }
}

TEST(FractionDivideTwice, EqualsOneDivisionByTheSquare)
{
    std::mt19937 random(7);
    for (size_t count = 1; count <= 200; count += 3) {
        for (uint16_t divisor : {443, 1393, 11018}) {
            Words words = exact_words(random, count);
            Words quotient = words;
            Fraction f{quotient.data(), static_cast<uint16_t>(count)};
            uint32_t remainder = fraction_divide_twice(f, divisor);
            // The largest divisor here squares to 121396324, so the bound and the remainder fit in
            // 32 bits though not in a word.
            ASSERT_LT(remainder, uint32_t{divisor} * divisor);
            // With words = q * divisor^2 + remainder, the first product is q * divisor, and the
            // remainder joins only in the second. Adding it earlier would scale it by the divisor
            // too.
            ASSERT_EQ(multiply_add(quotient, divisor, 0), 0u);
            ASSERT_EQ(multiply_add(quotient, divisor, remainder), 0u);
            ASSERT_EQ(quotient, words);
        }
    }
}

TEST(FractionAddSubtract, SubtractingUndoesAdding)
{
    std::mt19937 random(11);
    for (size_t count = 1; count <= 300; count += 5) {
        // The extra word at the end is zeroed and lies above the record's length; it gives the
        // carry its place.
        Words dest = exact_words(random, count + 1);
        dest.back() = 0;
        dest[count - 1] = static_cast<uint16_t>(dest[count - 1] | 0x8000);  // invite a carry out of the top
        Words src = exact_words(random, 1 + random() % count);
        // When both records are equally long, a carry is certain: even 0x8000 + 65535 is 98303,
        // above 65535. A shorter source carries out only if the words above it are all ones.
        src.back() = 65535;
        Words original = dest;
        uint16_t length = static_cast<uint16_t>(count);
        Fraction d{dest.data(), length};
        Fraction s{src.data(), static_cast<uint16_t>(src.size())};
        fraction_add(d, s);
        ASSERT_TRUE(d.length == length || d.length == length + 1);
        // A sum of two records carries out at most 1, so the extra word is 1 exactly when the
        // record grew.
        ASSERT_EQ(d.length == length + 1, dest.back() == 1);
        fraction_subtract(d, s);
        // Includes the extra word, so the borrow must have taken the carry back to 0. The length
        // is left out, since a subtraction does not shorten the record.
        ASSERT_EQ(dest, original);
    }
}

}  // namespace
