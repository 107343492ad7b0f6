// The block operations, one 16-bit word at a time with a hardware division
// per word. A chain here keeps its divisor unshifted (shift 0) and no
// reciprocal: only these operations ever read it.
#include <algorithm>
#include <cassert>

#include "reference_fraction.h"

namespace reference {

namespace {

// Divides words [from, to) of a chain, from the top down.
void divide_words(Chain& chain, unsigned from, unsigned to)
{
    // The remainder stays below the divisor, so each quotient fits in 16 bits. It is kept in the
    // chain between calls, so ranges must follow one another downwards without a gap. Divisor 7,
    // remainder 3, word 0: 196608 gives 28086, remainder 6.
    const uint64_t divisor = chain.divisor.normal;
    for (unsigned i = to; i-- > from;) {
        const uint64_t dividend = chain.remainder << 16 | chain.words[i];
        chain.words[i] = static_cast<uint16_t>(dividend / divisor);
        chain.remainder = dividend % divisor;
    }
}

}  // namespace

Chain start_chain(uint16_t* words, unsigned length, uint32_t high, uint32_t divisor)
{
    assert(divisor >= 1 && high < divisor);
    Chain chain{words, length / limb_words, high, Divisor{0, divisor, 0}};
    // Words above the last whole limb are divided at once, as divide_block counts in whole limbs.
    divide_words(chain, chain.limbs * limb_words, length);
    return chain;
}

uint32_t chain_remainder(const Chain& chain)
{
    return static_cast<uint32_t>(chain.remainder);
}

int settle_chain_carry(Chain& chain, int carry)
{
    assert(carry >= -2 && carry <= 1);
    const int64_t divisor = static_cast<int64_t>(chain.divisor.normal);
    const int64_t r = static_cast<int64_t>(chain.remainder) + carry;
    // floor(r / divisor), for r from -2 to 2 * divisor - 1.
    const int owed = r < 0 ? -1 : r >= divisor ? 1 : 0;
    // Divisor 7, remainder 6, carry 1: r is 7, so the chain keeps 0 and 1 is owed.
    chain.remainder = static_cast<uint64_t>(r - owed * divisor);
    return owed;
}

void divide_block(Chain** chains, int count, unsigned low, unsigned high)
{
    assert(count >= 1 && count <= 5 && low <= high);
    for (int k = 0; k < count; ++k) {
        // A chain shorter than the block joins in at its own top limb; one that ends at or below
        // low is left alone.
        const unsigned top = std::min(chains[k]->limbs, high);
        if (top > low)
            divide_words(*chains[k], limb_words * low, limb_words * top);
    }
}

int combine_block(uint16_t* dest, const uint16_t* const* terms, const unsigned* tops, unsigned low, unsigned end)
{
    assert(low <= end && end <= tops[0]);
    // One signed carry for all four: a + b - c - d + carry lies in [-2^17, 2^17).
    int32_t carry = 0;
    for (unsigned i = limb_words * low; i < limb_words * end; ++i) {
        int32_t x[4];
        for (int k = 0; k < 4; ++k)
            x[k] = i < limb_words * tops[k] ? terms[k][i] : 0;
        const int32_t v = x[0] + x[1] - x[2] - x[3] + carry;
        dest[i] = static_cast<uint16_t>(v & 0xffff);
        // Without its low 16 bits v divides exactly, so the carry is rounded down for negative v
        // too: -1 stores 65535 and carries -1.
        carry = (v - (v & 0xffff)) / 65536;
    }
    return carry;
}

int join_block(uint16_t* sum, const uint16_t* from, unsigned low, unsigned top, unsigned end, bool subtract)
{
    assert(low <= top && top <= end);
    int32_t carry = 0;
    // Above top only the carry is left to add, so the loop stops once it is 0.
    for (unsigned i = limb_words * low; i < limb_words * end && (i < limb_words * top || carry != 0); ++i) {
        const int32_t q = i < limb_words * top ? from[i] : 0;
        const int32_t v = sum[i] + (subtract ? -q : q) + carry;
        sum[i] = static_cast<uint16_t>(v & 0xffff);
        carry = (v - (v & 0xffff)) / 65536;
    }
    return carry;
}

int64_t carry_into_block(uint16_t* words, unsigned low, unsigned end, int64_t carry)
{
    // The carry may be wider than a word: 65537 into a word of 0 leaves 1 and passes 1 on.
    for (unsigned i = limb_words * low; i < limb_words * end && carry != 0; ++i) {
        const int64_t v = words[i] + carry;
        words[i] = static_cast<uint16_t>(v & 0xffff);
        carry = (v - (v & 0xffff)) / 65536;
    }
    return carry;
}

uint64_t sweep_first_word(DigitWords& digits, uint64_t multiplier)
{
    assert(digits.start < digits.end);
    const unsigned start = digits.start;
    const uint64_t carry = sweep_words(digits.words, start, start + 1, multiplier, 0);
    // 4096 * 10000 is 625 * 65536: the word becomes 0, start moves up one and 625 is carried.
    if (digits.words[start] == 0)
        ++digits.start;
    return carry;
}

uint64_t sweep_words(uint16_t* words, unsigned from, unsigned to, uint64_t multiplier, uint64_t carry)
{
    // The carry stays below the multiplier after each word, as 65535 * multiplier + carry < 65536
    // * multiplier, so the result can go into the next range up.
    assert(from <= to && carry < multiplier && multiplier < uint64_t{1} << 54);
    // word * multiplier + carry is up to 70 bits: formed from the multiplier's
    // and the carry's 32-bit halves.
    const uint64_t multiplier_low = multiplier & 0xffffffff, multiplier_high = multiplier >> 32;
    for (unsigned i = from; i < to; ++i) {
        const uint64_t low = words[i] * multiplier_low + (carry & 0xffffffff);
        const uint64_t high = words[i] * multiplier_high + (carry >> 32);
        words[i] = static_cast<uint16_t>(low);
        // high counts units of 2^32, so shifting the whole right by 16 turns it into high << 16
        // exactly.
        carry = (low >> 16) + (high << 16);
    }
    return carry;
}

int sweep_batch(uint16_t* words, unsigned low, unsigned high, uint64_t multiplier, uint16_t* starts,
                uint64_t* carries, int count)
{
    assert(low <= high && count >= 0);
    for (int k = 0; k < count; ++k) {
        const unsigned start = starts[k];
        // A sweep that starts at high or above ends the batch: k sweeps have gone through this
        // block.
        if (start >= high)
            return k;
        if (start >= low) {
            DigitWords digits{words, static_cast<uint16_t>(start), static_cast<uint16_t>(high)};
            const uint64_t carry = reference::sweep_first_word(digits, multiplier);
            // The next sweep takes its start from here, so starts needs count + 1 entries.
            starts[k + 1] = digits.start;
            carries[k] = sweep_words(words, start + 1, high, multiplier, carry);
        } else {
            // Begun in a lower block: carries[k] comes in from there and leaves as this block's
            // carry.
            carries[k] = sweep_words(words, low, high, multiplier, carries[k]);
        }
    }
    return count;
}

}  // namespace reference
