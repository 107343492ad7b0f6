// The row kernel of the divisions: several chains of dependent
// multiplications, one per division, in step over rows of limbs, so that they
// overlap in the processor; the first chain's quotient may go into a sum.
// Divisions are started here, and run over a block of rows for the wavefront.
#include <algorithm>
#include <cassert>
#include <cstddef>

#include "fraction/carry.h"
#include "fraction/chains.h"
#include "fraction/limb_platform.h"
#include "fraction/reciprocal.h"

namespace {

using limb_platform::load_limb;
using limb_platform::store_limb;

// Carries one (or borrows one) into row `row` of the sum and on up.
template <int Sign>
void ripple(Accumulation& sum, std::size_t row)
{
    for (; row < sum.limbs; ++row) {
        uint64_t limb = load_limb(sum.words + limb_words * row);
        store_limb(sum.words + limb_words * row, Sign > 0 ? limb + 1 : limb - 1);
        if (limb != (Sign > 0 ? ~uint64_t{0} : 0))
            return;
    }
    ++sum.top_carry;
}

// Divides limbs from-1 down to `to` of N chains in step: each division is a
// chain of dependent multiplications, and N of them overlap in the processor.
// With a Sign of 1 or -1, the first chain's quotient goes into sum as well.
template <int N, int Sign>
void divide_rows(Chain* const* chains, unsigned from, unsigned to, Accumulation& sum)
{
    Divisor d[N];
    uint64_t remainder[N];
    uint16_t* words[N];
    for (int k = 0; k < N; ++k) {
        d[k] = chains[k]->divisor;
        remainder[k] = chains[k]->remainder;
        words[k] = chains[k]->words;
    }
    // The row above the rows to come, done but for their carry.
    uint16_t* const sum_words = sum.words;
    const std::size_t sum_limbs = sum.limbs;
    uint64_t above = Sign != 0 && from < sum_limbs ? load_limb(sum_words + limb_words * from) : 0;
    for (std::size_t j = from; j-- > to;) {
        uint64_t first_quotient = 0;
        // Unrolled, so that the remainders and divisors stay in registers.
        PI_UNROLL(8)
        for (int k = 0; k < N; ++k) {
            uint64_t limb = load_limb(words[k] + limb_words * j);
            uint64_t high = remainder[k] | limb >> (64 - d[k].shift);
            uint64_t quotient = divide_limb(high, limb << d[k].shift, d[k]);
            store_limb(words[k] + limb_words * j, quotient);
            remainder[k] = high;
            if (k == 0)
                first_quotient = quotient;
        }
        if (Sign != 0) {
            unsigned char carry = 0;
            uint64_t limb = load_limb(sum_words + limb_words * j);
            uint64_t row = add_or_subtract_limbs<Sign>(limb, first_quotient, carry);
            if (j + 1 < sum_limbs) {
                above = add_or_subtract_limbs<Sign>(above, 0, carry);
                store_limb(sum_words + limb_words * (j + 1), above);
                if (PI_UNLIKELY(carry != 0))
                    ripple<Sign>(sum, j + 2);
            } else {
                sum.top_carry += carry;
            }
            above = row;
        }
    }
    if (Sign != 0 && from > to)
        store_limb(sum_words + limb_words * to, above);
    for (int k = 0; k < N; ++k)
        chains[k]->remainder = remainder[k];
}

// The rows from-1 down to `to` of the first `count` chains.
template <int Sign>
void divide_counted_rows(Chain* const* chains, int count, unsigned from, unsigned to, Accumulation& sum)
{
    switch (count) {
    case 1: divide_rows<1, Sign>(chains, from, to, sum); break;
    case 2: divide_rows<2, Sign>(chains, from, to, sum); break;
    case 3: divide_rows<3, Sign>(chains, from, to, sum); break;
    case 4: divide_rows<4, Sign>(chains, from, to, sum); break;
    default: divide_rows<fraction_divisions_at_most, Sign>(chains, from, to, sum); break;
    }
}

}  // namespace

Chain start_chain(uint16_t* words, unsigned length, uint32_t high, uint32_t divisor)
{
    assert(divisor >= 1 && high < divisor);
    Chain chain{words, length / limb_words, high, prepare_divisor(divisor)};
    for (unsigned i = length; i-- > chain.limbs * limb_words;) {
        uint64_t dividend = chain.remainder << 16 | words[i];
        words[i] = static_cast<uint16_t>(dividend / divisor);
        chain.remainder = dividend % divisor;
    }
    chain.remainder <<= chain.divisor.shift;
    return chain;
}

void divide_rows(Chain* const* chains, int count, int sign, unsigned from, unsigned to, Accumulation& sum)
{
    assert(count >= 1 && count <= fraction_divisions_at_most && to <= from);
    for (int k = 0; k < count; ++k)
        assert(chains[k]->limbs >= from);
    if (sign > 0)
        divide_counted_rows<1>(chains, count, from, to, sum);
    else if (sign < 0)
        divide_counted_rows<-1>(chains, count, from, to, sum);
    else
        divide_counted_rows<0>(chains, count, from, to, sum);
}

void divide_block(Chain** chains, int count, unsigned low, unsigned high)
{
    assert(count >= 1 && count <= 5 && low <= high);
    // The longest first: each of the others joins when the rows reach its top.
    for (int i = 1; i < count; ++i)
        for (int k = i; k > 0 && chains[k]->limbs > chains[k - 1]->limbs; --k)
            std::swap(chains[k], chains[k - 1]);
    for (int k = 0; k < count; ++k) {
        unsigned from = std::min(chains[k]->limbs, high);
        unsigned to = k + 1 < count ? std::max(std::min(chains[k + 1]->limbs, high), low) : low;
        Accumulation none{nullptr, 0, 0, 0};
        if (from > to)
            divide_rows(chains, k + 1, 0, from, to, none);
    }
}
