// The block operations: divisions, the combined term, a quotient joining a
// sum, and carries, each over one block of limbs.
#include "fraction/blocks.h"

#include <cassert>
#include <cstddef>

#include "fraction/carry.h"
#include "fraction/combine.h"
#include "fraction/limb_platform.h"

namespace {

using limb_platform::load_limb;
using limb_platform::store_limb;

constexpr int terms = 4;

}  // namespace

// The remainder is held shifted up like the divisor; shifting it back gives a value below the
// divisor, so it fits 32 bits.
uint32_t chain_remainder(const Chain& chain)
{
    return static_cast<uint32_t>(chain.remainder >> chain.divisor.shift);
}

int settle_chain_carry(Chain& chain, int carry)
{
    assert(carry >= -2 && carry <= 1);
    const unsigned shift = chain.divisor.shift;
    const int64_t divisor = static_cast<int64_t>(chain.divisor.normal >> shift);
    // Works on the unshifted remainder, signed, so that a negative carry shows as r < 0. With
    // divisor 7, remainder 1 and carry -2, r is -1: it becomes 6 and the quotient above owes -1.
    // Remainder 6 and carry 1 give 0 and 1.
    int64_t r = static_cast<int64_t>(chain.remainder >> shift) + carry;
    int owed = 0;
    if (r < 0) {
        r += divisor;
        owed = -1;
    } else if (r >= divisor) {
        r -= divisor;
        owed = 1;
    }
    chain.remainder = static_cast<uint64_t>(r) << shift;
    return owed;
}

int combine_block(uint16_t* dest, const uint16_t* const* terms_words, const unsigned* tops, unsigned low, unsigned end)
{
    assert(low <= end && end <= tops[0]);
    // combine_words requires nested tops, since it drops one term at each top going up.
    if (tops[3] <= tops[2] && tops[2] <= tops[1] && tops[1] <= tops[0]) {
        const std::size_t word_tops[terms] = {limb_words * tops[0], limb_words * tops[1], limb_words * tops[2],
                                              limb_words * tops[3]};
        const Carries out =
            combine_words(dest, terms_words, word_tops, limb_words * low, limb_words * end, Carries{0, 0, 0});
        // All three carries weigh one unit of limb `end`, so they net into one signed carry.
        return out.sum - out.c - out.d;
    }
    // Terms that do not nest, as a run of very few words may have: a limb at a time.
    unsigned char carry = 0, borrow_c = 0, borrow_d = 0;
    for (unsigned i = low; i < end; ++i) {
        uint64_t x[terms];
        for (int k = 0; k < terms; ++k)
            x[k] = i < tops[k] ? load_limb(terms_words[k] + limb_words * i) : 0;
        // Each of the three steps keeps its own carry from limb to limb; they are netted only
        // after the last limb.
        uint64_t v = add_or_subtract_limbs<1>(x[0], x[1], carry);
        v = add_or_subtract_limbs<-1>(v, x[2], borrow_c);
        v = add_or_subtract_limbs<-1>(v, x[3], borrow_d);
        store_limb(dest + limb_words * i, v);
    }
    return carry - borrow_c - borrow_d;
}

int join_block(uint16_t* sum, const uint16_t* from, unsigned low, unsigned top, unsigned end, bool subtract)
{
    assert(low <= top && top <= end);
    unsigned char carry = 0;
    for (unsigned i = low; i < top; ++i) {
        uint64_t limb = load_limb(sum + limb_words * i);
        uint64_t q = load_limb(from + limb_words * i);
        store_limb(sum + limb_words * i,
                   subtract ? add_or_subtract_limbs<-1>(limb, q, carry) : add_or_subtract_limbs<1>(limb, q, carry));
    }
    // Above top there is nothing left of from, so only the carry moves on, and the loop ends once
    // a limb absorbs it.
    for (unsigned i = top; carry != 0 && i < end; ++i) {
        uint64_t limb = load_limb(sum + limb_words * i);
        store_limb(sum + limb_words * i, subtract ? limb - 1 : limb + 1);
        // limb is the value before the store: a borrow passes on only from 0, a carry only from
        // all ones.
        carry = subtract ? limb == 0 : limb == ~uint64_t{0};
    }
    return carry == 0 ? 0 : subtract ? -1 : 1;
}

int64_t carry_into_block(uint16_t* words, unsigned low, unsigned end, int64_t carry)
{
    for (unsigned i = low; i < end && carry != 0; ++i) {
        const uint64_t limb = load_limb(words + limb_words * i);
        // A negative carry wraps in the cast, so the sum modulo 2^64 subtracts it.
        const uint64_t sum = limb + static_cast<uint64_t>(carry);
        store_limb(words + limb_words * i, sum);
        // Limb 1 with carry -2 gives 2^64 - 1, above limb, so -1 goes on up.
        carry = carry > 0 ? (sum < limb ? 1 : 0) : (sum > limb ? -1 : 0);
    }
    return carry;
}
