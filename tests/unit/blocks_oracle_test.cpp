// The fast block operations against the straightforward ones, on seeded random
// blocks: every word, every remainder and every carry out must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "fraction/blocks.h"
#include "random_words.h"
#include "reference_fraction.h"

namespace {

unsigned up_to(std::mt19937& random, unsigned most)
{
    return static_cast<unsigned>(random() % (most + 1));
}

// Divisions cut into blocks from the top down, as the wavefront runs them:
// up to five chains of different lengths and divisors (squares of the series'
// denominators among them), each block's carries settled into their
// remainders, which the wavefront does with the combined term's.
TEST(BlocksOracle, DivisionsInBlocksAgree)
{
    std::mt19937 random(21);
    const uint32_t divisors[] = {3, 28, 784, 443u * 443, 1393u * 1393, 11018u * 11018, 65535, 4294967291u};
    for (int round = 0; round < 600; ++round) {
        const unsigned limbs = 1 + up_to(random, 80);
        const int count = 1 + static_cast<int>(up_to(random, 4));
        std::vector<Words> fast_words(count), slow_words(count);
        std::vector<Chain> fast(count), slow(count);
        for (int k = 0; k < count; ++k) {
            const unsigned length = 1 + up_to(random, limb_words * limbs - 1);
            const uint32_t divisor = divisors[random() % 8];
            const uint32_t high = static_cast<uint32_t>(random() % divisor);
            fast_words[k] = random_words(random, limb_words * limbs, length, random_pattern(random));
            slow_words[k] = fast_words[k];
            fast[k] = start_chain(fast_words[k].data(), length, high, divisor);
            slow[k] = reference::start_chain(slow_words[k].data(), length, high, divisor);
            ASSERT_EQ(fast[k].limbs, slow[k].limbs);
            ASSERT_EQ(chain_remainder(fast[k]), reference::chain_remainder(slow[k])) << "round " << round;
        }
        const unsigned block = 1 + up_to(random, 20);
        for (unsigned high = limbs; high > 0;) {
            const unsigned low = high > block ? high - block : 0;
            std::vector<Chain*> fast_chains, slow_chains;
            for (int k = 0; k < count; ++k) {
                fast_chains.push_back(&fast[k]);
                slow_chains.push_back(&slow[k]);
            }
            divide_block(fast_chains.data(), count, low, high);
            reference::divide_block(slow_chains.data(), count, low, high);
            for (int k = 0; k < count; ++k) {
                ASSERT_EQ(fast_words[k], slow_words[k]) << "round " << round << ", chain " << k << ", block " << low;
                ASSERT_EQ(chain_remainder(fast[k]), reference::chain_remainder(slow[k])) << "round " << round;
                const int carry = static_cast<int>(up_to(random, 3)) - 2;
                ASSERT_EQ(settle_chain_carry(fast[k], carry), reference::settle_chain_carry(slow[k], carry));
                ASSERT_EQ(chain_remainder(fast[k]), reference::chain_remainder(slow[k])) << "round " << round;
            }
            high = low;
        }
    }
}

// a + b - c - d over a block, each term read below its own top: tops that
// nest as the series' do, and tops in any order, as a run of few words has.
TEST(BlocksOracle, CombinedBlocksAgree)
{
    std::mt19937 random(22);
    for (int round = 0; round < 3000; ++round) {
        const unsigned limbs = 1 + up_to(random, 40);
        Words terms[4];
        const uint16_t* words[4];
        unsigned tops[4];
        for (int k = 0; k < 4; ++k) {
            terms[k] = random_words(random, limb_words * limbs, limb_words * limbs, random_pattern(random));
            words[k] = terms[k].data();
            tops[k] = up_to(random, limbs);
        }
        if (round % 2 == 0)
            std::sort(tops, tops + 4, [](unsigned x, unsigned y) { return x > y; });
        // The block lies below a's top: the combined term is as long as a.
        const unsigned low = up_to(random, tops[0]);
        const unsigned end = low + up_to(random, tops[0] - low);
        Words fast = random_words(random, limb_words * limbs, limb_words * limbs, Pattern::random);
        Words slow = fast;
        const int fast_carry = combine_block(fast.data(), words, tops, low, end);
        const int slow_carry = reference::combine_block(slow.data(), words, tops, low, end);
        ASSERT_EQ(fast, slow) << "round " << round;
        ASSERT_EQ(fast_carry, slow_carry) << "round " << round;
    }
}

// A quotient into a sum over a block, added and subtracted, and signed
// carries run into a block: carries that run out, and ones that leave it.
TEST(BlocksOracle, JoinsAndCarriesAgree)
{
    std::mt19937 random(23);
    for (int round = 0; round < 3000; ++round) {
        const unsigned limbs = 1 + up_to(random, 40);
        const Words from = random_words(random, limb_words * limbs, limb_words * limbs, random_pattern(random));
        Words fast = random_words(random, limb_words * limbs, limb_words * limbs, random_pattern(random));
        Words slow = fast;
        const unsigned low = up_to(random, limbs);
        const unsigned end = low + up_to(random, limbs - low);
        const unsigned top = low + up_to(random, end - low);
        const bool subtract = random() % 2 == 0;
        ASSERT_EQ(join_block(fast.data(), from.data(), low, top, end, subtract),
                  reference::join_block(slow.data(), from.data(), low, top, end, subtract))
            << "round " << round;
        ASSERT_EQ(fast, slow) << "round " << round;
        const int64_t carry = static_cast<int64_t>(up_to(random, 200)) - 100;
        ASSERT_EQ(carry_into_block(fast.data(), low, end, carry), reference::carry_into_block(slow.data(), low, end, carry))
            << "round " << round;
        ASSERT_EQ(fast, slow) << "round " << round;
    }
}

// The decimal sweep's steps by 10^4 and 10^16, from word to word and across
// limbs, with the carry coming in.
TEST(BlocksOracle, DecimalSweepsAgree)
{
    std::mt19937 random(24);
    for (int round = 0; round < 3000; ++round) {
        const uint64_t multiplier = round % 2 == 0 ? 10000 : 10000000000000000;
        const unsigned size = 1 + up_to(random, 200);
        Words fast = random_words(random, size, size, random_pattern(random));
        Words slow = fast;
        DigitWords fast_digits{fast.data(), static_cast<uint16_t>(up_to(random, size - 1)), static_cast<uint16_t>(size)};
        DigitWords slow_digits = fast_digits;
        slow_digits.words = slow.data();
        ASSERT_EQ(sweep_first_word(fast_digits, multiplier), reference::sweep_first_word(slow_digits, multiplier));
        ASSERT_EQ(fast_digits.start, slow_digits.start);
        const unsigned from = up_to(random, size);
        const unsigned to = from + up_to(random, size - from);
        const uint64_t carry = (uint64_t{random()} << 32 | random()) % multiplier;
        ASSERT_EQ(sweep_words(fast.data(), from, to, multiplier, carry),
                  reference::sweep_words(slow.data(), from, to, multiplier, carry))
            << "round " << round;
        ASSERT_EQ(fast, slow) << "round " << round;
    }
}

// A batch of decimal sweeps by 10^4 and 10^16 over blocks from the bottom
// word up, as the digits' wavefront and the single thread run them: blocks
// cut at any word, limbs or not, below the first start and above it, batches
// of fewer sweeps than the slant and more, starts that run past the top, and
// a first start not known yet. The same words, carries, starts and sweeps run.
TEST(BlocksOracle, DecimalSweepBatchesAgree)
{
    std::mt19937 random(25);
    for (int round = 0; round < 3000; ++round) {
        const uint64_t multiplier = round % 2 == 0 ? 10000 : 10000000000000000;
        const unsigned size = 1 + up_to(random, 300);
        const int count = static_cast<int>(up_to(random, 20));
        const uint16_t first_start = static_cast<uint16_t>(up_to(random, size - 1));
        Words fast = random_words(random, size, size, random_pattern(random));
        Words slow = fast;
        std::vector<uint16_t> fast_starts(static_cast<std::size_t>(count) + 1, sweep_start_pending);
        fast_starts[0] = round % 50 == 1 ? sweep_start_pending : first_start;
        std::vector<uint16_t> slow_starts = fast_starts;
        std::vector<uint64_t> fast_carries(static_cast<std::size_t>(count), 0), slow_carries = fast_carries;
        const unsigned most = 1 + up_to(random, 40);
        for (unsigned low = 0; low < size;) {
            const unsigned high = std::min(size, low + 1 + up_to(random, most));
            const int ran = sweep_batch(fast.data(), low, high, multiplier, fast_starts.data(), fast_carries.data(), count);
            ASSERT_EQ(ran, reference::sweep_batch(slow.data(), low, high, multiplier, slow_starts.data(),
                                                  slow_carries.data(), count))
                << "round " << round << ", block " << low;
            ASSERT_EQ(fast, slow) << "round " << round << ", block " << low;
            ASSERT_EQ(fast_starts, slow_starts) << "round " << round << ", block " << low;
            ASSERT_EQ(fast_carries, slow_carries) << "round " << round << ", block " << low;
            low = high;
        }
    }
}

}  // namespace
