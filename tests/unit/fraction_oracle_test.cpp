// The fast fraction operations against the straightforward ones, on seeded
// random records: every word of the array and every length must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "fraction/fraction.h"
#include "random_words.h"
#include "reference_fraction.h"

namespace {

// The divisors of the series, both ends of the odd ones and some between.
std::vector<uint16_t> divisors()
{
    std::vector<uint16_t> list = {1, 2, 3, 28, 443, 784, 1393, 11018, 65533, 65535};
    for (uint32_t odd = 5; odd < 65535; odd += 2 * 997)
        list.push_back(static_cast<uint16_t>(odd));
    return list;
}

TEST(FractionOracle, DivideAgrees)
{
    std::mt19937 random(1);
    for (uint16_t divisor : divisors()) {
        for (uint16_t length = 1; length <= 300; length += 1 + length / 16) {
            Pattern pattern = random_pattern(random);
            Words words = random_words(random, length + 3, length, pattern);
            uint16_t high = static_cast<uint16_t>(random() % divisor);
            if (random() % 4 == 0)
                high = static_cast<uint16_t>(divisor - 1);
            Words expected = words;
            Fraction fast{words.data(), length};
            Fraction slow{expected.data(), length};
            uint32_t fast_remainder = fraction_divide(fast, divisor, high);
            uint32_t slow_remainder = reference::fraction_divide(slow, divisor, high);
            ASSERT_EQ(words, expected) << length << " words by " << divisor << ", high " << high;
            ASSERT_EQ(fast.length, slow.length);
            ASSERT_EQ(fast_remainder, slow_remainder);
        }
    }
}

TEST(FractionOracle, DivideTwiceAgrees)
{
    std::mt19937 random(2);
    for (uint16_t divisor : divisors()) {
        for (uint16_t length = 1; length <= 300; length += 1 + length / 16) {
            Words words = random_words(random, length + 3, length, random_pattern(random));
            // A top word below the divisor makes the first division shorten the record.
            if (random() % 2 == 0)
                words[length - 1] = static_cast<uint16_t>(random() % divisor);
            Words expected = words;
            Fraction fast{words.data(), length};
            Fraction slow{expected.data(), length};
            uint32_t fast_remainder = fraction_divide_twice(fast, divisor);
            uint32_t slow_remainder = reference::fraction_divide_twice(slow, divisor);
            ASSERT_EQ(words, expected) << length << " words by " << divisor << " twice";
            ASSERT_EQ(fast.length, slow.length);
            ASSERT_EQ(fast_remainder, slow_remainder);
        }
    }
}

// Does the divisions side by side and one after the other, on copies of the
// same records, and compares every word, length and remainder.
void divide_on_both(const std::vector<Division>& fast, const std::vector<Division>& slow,
                    const std::vector<Words>& fast_words, const std::vector<Words>& slow_words, int round)
{
    int count = static_cast<int>(fast.size());
    uint32_t fast_remainders[fraction_divisions_at_most], slow_remainders[fraction_divisions_at_most];
    fraction_divide_all(fast_remainders, fast.data(), count);
    reference::fraction_divide_all(slow_remainders, slow.data(), count);
    for (int k = 0; k < count; ++k) {
        ASSERT_EQ(fast_words[k], slow_words[k]) << "round " << round << ", division " << k;
        ASSERT_EQ(fast[k].f->length, slow[k].f->length);
        ASSERT_EQ(fast_remainders[k], slow_remainders[k]);
    }
}

// A division once (with high) or twice, of one record.
Division division(Fraction& f, uint16_t divisor, uint16_t high, bool twice)
{
    return twice ? division_twice(f, divisor) : division_once(f, divisor, high);
}

TEST(FractionOracle, DivisionsSideBySideAgreeWithOneAfterTheOther)
{
    std::mt19937 random(3);
    const std::vector<uint16_t> list = divisors();
    for (int round = 0; round < 2000; ++round) {
        int count = 1 + static_cast<int>(random() % fraction_divisions_at_most);
        std::vector<Words> fast_words, slow_words;
        std::vector<Fraction> fast(count), slow(count);
        std::vector<Division> fast_divisions(count), slow_divisions(count);
        for (int k = 0; k < count; ++k) {
            uint16_t length = static_cast<uint16_t>(1 + random() % 200);
            fast_words.push_back(random_words(random, length + 2, length, random_pattern(random)));
        }
        slow_words = fast_words;
        for (int k = 0; k < count; ++k) {
            uint16_t length = static_cast<uint16_t>(fast_words[k].size() - 2);
            fast[k] = Fraction{fast_words[k].data(), length};
            slow[k] = Fraction{slow_words[k].data(), length};
            uint16_t divisor = list[random() % list.size()];
            bool twice = random() % 2 == 0;
            uint16_t high = twice ? 0 : static_cast<uint16_t>(random() % divisor);
            fast_divisions[k] = division(fast[k], divisor, high, twice);
            slow_divisions[k] = division(slow[k], divisor, high, twice);
        }
        divide_on_both(fast_divisions, slow_divisions, fast_words, slow_words, round);
    }
}

// One of the divisions adds its quotient to a sum or subtracts it: mostly the
// longest, as the series has it, whose rows go into the sum as they come, and
// sometimes another. Sums of all ones and quotients of zeros make the carries
// run far; sums of zeros do the same for the borrows.
TEST(FractionOracle, DivisionsWithASumAgree)
{
    std::mt19937 random(8);
    const std::vector<uint16_t> list = divisors();
    for (int round = 0; round < 3000; ++round) {
        int count = 1 + static_cast<int>(random() % fraction_divisions_at_most);
        int summed = static_cast<int>(random() % count);
        bool longest = random() % 4 != 0;
        bool subtract = random() % 2 == 0;
        std::vector<uint16_t> lengths(count);
        for (uint16_t& length : lengths)
            length = static_cast<uint16_t>(1 + random() % 200);
        if (longest)
            lengths[summed] = static_cast<uint16_t>(*std::max_element(lengths.begin(), lengths.end()) +
                                                    random() % 3);
        std::vector<Words> fast_words, slow_words;
        for (int k = 0; k < count; ++k)
            fast_words.push_back(random_words(random, lengths[k] + 2, lengths[k], random_pattern(random)));
        // The sum: at least as long as its division, and for a subtraction above
        // the quotient, with a top word of all ones over a smaller one.
        uint16_t sum_length = static_cast<uint16_t>(lengths[summed] + random() % 3);
        Words fast_sum = random_words(random, sum_length + 4, sum_length, random_pattern(random));
        if (subtract) {
            fast_sum[sum_length - 1] = 65535;
            uint16_t& top = fast_words[summed][lengths[summed] - 1];
            top = static_cast<uint16_t>(std::min<int>(top, 65534));
        }
        slow_words = fast_words;
        Words slow_sum = fast_sum;
        std::vector<Fraction> fast(count), slow(count);
        std::vector<Division> fast_divisions(count), slow_divisions(count);
        Fraction fast_total{fast_sum.data(), sum_length}, slow_total{slow_sum.data(), sum_length};
        for (int k = 0; k < count; ++k) {
            fast[k] = Fraction{fast_words[k].data(), lengths[k]};
            slow[k] = Fraction{slow_words[k].data(), lengths[k]};
            uint16_t divisor = list[random() % list.size()];
            bool twice = k != summed && random() % 2 == 0;
            uint16_t high = twice || (k == summed && subtract) ? 0 : static_cast<uint16_t>(random() % divisor);
            fast_divisions[k] = division(fast[k], divisor, high, twice);
            slow_divisions[k] = division(slow[k], divisor, high, twice);
        }
        // A summed division may have a high word too (when it adds).
        const uint16_t summed_high = fast_divisions[summed].high;
        fast_divisions[summed] = division_into_sum(fast[summed], fast_divisions[summed].divisor, fast_total, subtract);
        slow_divisions[summed] = division_into_sum(slow[summed], slow_divisions[summed].divisor, slow_total, subtract);
        fast_divisions[summed].high = slow_divisions[summed].high = summed_high;
        divide_on_both(fast_divisions, slow_divisions, fast_words, slow_words, round);
        ASSERT_EQ(fast_sum, slow_sum) << "round " << round;
        ASSERT_EQ(fast_total.length, slow_total.length) << "round " << round;
    }
}

TEST(FractionOracle, AddSubtractAndCopyAgree)
{
    std::mt19937 random(4);
    for (int round = 0; round < 3000; ++round) {
        uint16_t dest_length = static_cast<uint16_t>(1 + random() % 300);
        uint16_t src_length = static_cast<uint16_t>(1 + random() % dest_length);
        Words dest = random_words(random, dest_length + 4, dest_length, random_pattern(random));
        Words src = random_words(random, src_length + 4, src_length, random_pattern(random));
        int operation = static_cast<int>(random() % 3);
        if (operation == 1) {
            // Keep dest at least src: a top word above src's and a long borrow run.
            for (size_t i = src_length; i < dest_length; ++i)
                dest[i] = 0;
            dest[dest_length - 1] = 1;
            if (dest_length == src_length) {
                dest[dest_length - 1] = 65535;
                src[src_length - 1] = static_cast<uint16_t>(random() % 65535);
            }
        }
        Words expected = dest;
        Fraction fast{dest.data(), dest_length};
        Fraction slow{expected.data(), dest_length};
        const Fraction from{src.data(), src_length};
        switch (operation) {
        case 0:
            fraction_add(fast, from);
            reference::fraction_add(slow, from);
            break;
        case 1:
            fraction_subtract(fast, from);
            reference::fraction_subtract(slow, from);
            break;
        default:
            fraction_copy(fast, from);
            reference::fraction_copy(slow, from);
            break;
        }
        ASSERT_EQ(dest, expected) << "operation " << operation << ", round " << round;
        ASSERT_EQ(fast.length, slow.length);
    }
}

// fraction_combine against the steps it stands for: the terms nested as the
// series has them or not, some empty (their words are never read), and a made
// c + d + e so that the subtractions borrow all the way up.
TEST(FractionOracle, CombineAgrees)
{
    std::mt19937 random(7);
    auto length_up_to = [&](size_t most) { return random() % 6 == 0 ? 0 : 1 + random() % most; };
    for (int round = 0; round < 4000; ++round) {
        size_t a_length = 1 + random() % 300;
        size_t size = a_length + 4;
        size_t lengths[3];
        lengths[0] = length_up_to(a_length);
        bool nested = random() % 4 != 0;
        lengths[1] = nested ? (lengths[0] != 0 ? length_up_to(lengths[0]) : 0) : length_up_to(a_length);
        lengths[2] = nested ? (lengths[1] != 0 ? length_up_to(lengths[1]) : 0) : length_up_to(a_length);
        Words terms[3];
        Fraction t[3];
        for (int k = 0; k < 3; ++k) {
            terms[k] = random_words(random, size, lengths[k], random_pattern(random));
            // c and d as long as a stay below a quarter of a's top word.
            if (k > 0 && lengths[k] == a_length)
                terms[k][a_length - 1] >>= 2;
            t[k] = Fraction{lengths[k] != 0 ? terms[k].data() : nullptr, static_cast<uint16_t>(lengths[k])};
        }
        // a = e + c + d with e's top word 0: a + b - c - d = b + e >= 0.
        Words a = random_words(random, size, a_length, random_pattern(random));
        a[a_length - 1] = 0;
        Fraction made{a.data(), static_cast<uint16_t>(a_length)};
        for (int k = 1; k < 3; ++k)
            if (lengths[k] != 0)
                reference::fraction_add(made, t[k]);
        ASSERT_EQ(made.length, a_length);

        Words dest = random_words(random, size, random() % size, random_pattern(random));
        Words expected = dest;
        Fraction fast{dest.data(), 0};
        Fraction slow{expected.data(), 0};
        fraction_combine(fast, made, t[0], t[1], t[2]);
        reference::fraction_combine(slow, made, t[0], t[1], t[2]);
        ASSERT_EQ(dest, expected) << "round " << round;
        ASSERT_EQ(fast.length, slow.length) << "round " << round;
    }
}

// A total part way through its digits: random words of `size`, zero below
// `start`, and two stale words above, which the sweeps must not touch.
Words partly_taken(std::mt19937& random, uint16_t size, uint16_t start)
{
    Words words = random_words(random, size + 2, size, random_pattern(random));
    for (uint16_t i = 0; i < start; ++i)
        words[i] = 0;
    return words;
}

// One group at a time, and four in one sweep, a few sweeps side by side at a
// time (more than the slant, and fewer, and not a multiple of it): the same
// words and groups as the straightforward single groups. The four-group
// sweeps' start index may lag behind theirs, but the words below it must be
// zero.
TEST(FractionOracle, DigitGroupsAgree)
{
    std::mt19937 random(5);
    for (int sweeps : {0, 1, 2, 3, 4, 5, 7, 9, 16}) {
        for (uint16_t size = 1; size <= 70; ++size) {
            for (uint16_t start = 0; start < size; start += 1 + size / 8) {
                Words words = partly_taken(random, size, start);
                Words expected = words;
                DigitWords fast{words.data(), start, size};
                DigitWords slow{expected.data(), start, size};
                // Every sweep's start below the end: start rises a word a sweep at the most.
                while (fast.start < size) {
                    if (sweeps == 0) {
                        ASSERT_EQ(next_digit_group(fast), reference::next_digit_group(slow));
                        ASSERT_EQ(fast.start, slow.start);
                    } else {
                        const int count = std::min(sweeps, size - fast.start);
                        std::vector<uint64_t> groups(static_cast<std::size_t>(count), 1);
                        next_four_digit_groups(fast, groups.data(), count);
                        for (int k = 0; k < count; ++k) {
                            uint64_t four = 0;
                            // Once every word is zero, the groups are too.
                            for (int g = 0; g < 4; ++g)
                                four = four * 10000 + (slow.start < size ? reference::next_digit_group(slow) : 0);
                            ASSERT_EQ(groups[static_cast<std::size_t>(k)], four) << "sweep " << k << " of " << count;
                        }
                        ASSERT_LE(fast.start, slow.start);
                        for (uint16_t i = 0; i < fast.start; ++i)
                            ASSERT_EQ(words[i], 0) << "below the start index";
                    }
                    ASSERT_EQ(words, expected) << size << " words from " << start << ", " << sweeps
                                               << " sweeps at a time (0: single groups)";
                }
            }
        }
    }
}

}  // namespace
