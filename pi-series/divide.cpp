// The divisions: once, twice, and several side by side, one of them perhaps
// with its quotient going into a sum while it is found.
//
// A division by an invariant divisor costs two multiplications per limb
// through its reciprocal, but each limb's step waits for the remainder of the
// one above: a chain of dependent multiplications. Independent divisions run
// side by side, so that their chains overlap in the processor, and a sum can
// take a quotient in the time the divisions alone would leave it idle.
#include "fraction.h"

#include <cassert>
#include <cstddef>

#include "carry.h"
#include "platform.h"
#include "reciprocal.h"

namespace {

using platform::limb_words;
using platform::load_limb;
using platform::store_limb;

// A division under way: the words still to divide are its whole limbs below
// `limbs`, and remainder is what the words above them left, shifted as the
// divisor is. The shift is at least 32, since every divisor is below 2^32.
struct Chain {
    uint16_t* words;
    unsigned limbs;
    uint64_t remainder;
    Divisor divisor;
};

// The quotient of the first chain added to a sum (Sign +1) or subtracted from
// it (Sign -1) row by row as the rows come, from the top. The carry out of a
// row belongs in the row above, which is done: that row's new value waits in
// a register until then, and in the rare case that it overflows too, the carry
// runs on through memory. What leaves the top row of the limbs, 0 or 1, is
// kept for the words above them. The rows below `low` are left to a sweep of
// their own.
struct Accumulation {
    uint16_t* words;
    unsigned limbs;
    unsigned top_carry;
    unsigned low;
};

// Rows with more chains than this keep the processor busy without the sum:
// the sum of their part of the quotient is cheaper as a sweep of its own.
constexpr int summed_chains_at_most = 2;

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
void divide_rows(Chain* const* chains, int count, unsigned from, unsigned to, Accumulation& sum)
{
    switch (count) {
    case 1: divide_rows<1, Sign>(chains, from, to, sum); break;
    case 2: divide_rows<2, Sign>(chains, from, to, sum); break;
    case 3: divide_rows<3, Sign>(chains, from, to, sum); break;
    case 4: divide_rows<4, Sign>(chains, from, to, sum); break;
    default: divide_rows<fraction_divisions_at_most, Sign>(chains, from, to, sum); break;
    }
}

// Starts the division of words[0, length), with high above them, by a
// divisor below 2^32: divides the words above the last whole limb one by one.
Chain start_chain(uint16_t* words, unsigned length, uint32_t high, uint32_t divisor)
{
    Chain chain{words, length / limb_words, high, prepare_divisor(divisor)};
    for (unsigned i = length; i-- > chain.limbs * limb_words;) {
        uint64_t dividend = chain.remainder << 16 | words[i];
        words[i] = static_cast<uint16_t>(dividend / divisor);
        chain.remainder = dividend % divisor;
    }
    chain.remainder <<= chain.divisor.shift;
    return chain;
}

// Runs the chains to the bottom word, the longest first, each joining the
// others when the rows reach its top limb. Chain `summed` (-1 for none) goes
// first of the equally long; if it is the longest, its quotient also goes into
// sum over its whole limbs, added for a positive sign and subtracted for a
// negative one; otherwise sum is left with no words.
void run_chains(Chain* chains, int count, int summed, int sign, Accumulation& sum)
{
    Chain* order[fraction_divisions_at_most];
    for (int i = 0; i < count; ++i) {
        int k = i;
        for (; k > 0 && (chains[i].limbs > order[k - 1]->limbs ||
                         (i == summed && chains[i].limbs == order[k - 1]->limbs));
             --k)
            order[k] = order[k - 1];
        order[k] = &chains[i];
    }
    bool sums = summed >= 0 && order[0] == &chains[summed];
    if (!sums)
        sum.words = nullptr;
    for (int k = 0; k < count; ++k) {
        unsigned from = order[k]->limbs;
        unsigned to = k + 1 < count ? order[k + 1]->limbs : 0;
        if (sums && k < summed_chains_at_most) {
            if (sign > 0)
                divide_rows<1>(order, k + 1, from, to, sum);
            else
                divide_rows<-1>(order, k + 1, from, to, sum);
            sum.low = to;
        } else {
            divide_rows<0>(order, k + 1, from, to, sum);
        }
    }
}

// Puts what is left of a summed quotient into its sum: the carry out of the
// rows done, the words above them up to the length divided and the rows below
// them, or, when no rows were done, the whole quotient, as fraction_add or
// fraction_subtract.
void join_quotient(const Division& d, const Accumulation& rows, uint16_t divided_length)
{
    Fraction& sum = *d.sum;
    const Fraction& f = *d.f;
    if (rows.words == nullptr) {
        if (f.length != 0)
            d.subtract ? fraction_subtract(sum, f) : fraction_add(sum, f);
        return;
    }
    const std::size_t base = rows.limbs * limb_words;
    if (rows.top_carry != 0)
        d.subtract ? borrow_from(sum, base) : carry_into(sum, base);
    if (divided_length > base) {
        // The words above the rows, added from there up as the whole would be.
        Fraction upper_sum{sum.words + base, static_cast<uint16_t>(sum.length - base)};
        const Fraction upper{f.words + base, static_cast<uint16_t>(divided_length - base)};
        d.subtract ? fraction_subtract(upper_sum, upper) : fraction_add(upper_sum, upper);
        sum.length = static_cast<uint16_t>(base + upper_sum.length);
    }
    if (rows.low != 0) {
        const Fraction lower{f.words, static_cast<uint16_t>(rows.low * limb_words)};
        d.subtract ? fraction_subtract(sum, lower) : fraction_add(sum, lower);
    }
}

}  // namespace

void fraction_divide_all(uint32_t* remainders, const Division* divisions, int count)
{
    assert(count >= 1 && count <= fraction_divisions_at_most);
    static_assert(fraction_divisions_at_most == 5, "divide_rows has a case for every count");
    Chain chains[fraction_divisions_at_most];
    uint16_t first_lengths[fraction_divisions_at_most];
    int summed = -1;
    for (int i = 0; i < count; ++i) {
        const Division& d = divisions[i];
        Fraction& f = *d.f;
        assert(f.length >= 1 && d.divisor >= 1 && d.high < d.divisor && (!d.twice || d.high == 0));
        // The first division of a pair shortens f when its top word is below the
        // divisor, and a record that it empties is not divided again; otherwise
        // the two truncating divisions are one by the square.
        bool shortens = d.twice && f.words[f.length - 1] < d.divisor;
        first_lengths[i] = static_cast<uint16_t>(f.length - shortens);
        uint32_t divisor = d.twice && first_lengths[i] != 0 ? uint32_t{d.divisor} * d.divisor : d.divisor;
        chains[i] = start_chain(f.words, f.length, d.high, divisor);
        if (d.sum != nullptr) {
            assert(summed < 0 && !d.twice && f.length <= d.sum->length);
            summed = i;
        }
    }
    Accumulation accumulation{nullptr, 0, 0, 0};
    if (summed >= 0)
        accumulation = Accumulation{divisions[summed].sum->words, chains[summed].limbs, 0, chains[summed].limbs};
    run_chains(chains, count, summed, summed >= 0 && divisions[summed].subtract ? -1 : 1, accumulation);
    for (int i = 0; i < count; ++i) {
        Fraction& f = *divisions[i].f;
        remainders[i] = static_cast<uint32_t>(chains[i].remainder >> chains[i].divisor.shift);
        if (first_lengths[i] == 0) {
            f.length = 0;
            continue;
        }
        // Only the top quotient is tested: with a divisor below 65536 a record whose
        // top word is non-zero cannot lose more than that word in one division.
        uint16_t divided_length = first_lengths[i];
        f.length = divided_length;
        if (f.words[f.length - 1] == 0)
            --f.length;
        if (i == summed)
            join_quotient(divisions[i], accumulation, divided_length);
    }
}

uint32_t fraction_divide(Fraction& f, uint16_t divisor, uint16_t high)
{
    const Division d = division_once(f, divisor, high);
    uint32_t remainder;
    fraction_divide_all(&remainder, &d, 1);
    return remainder;
}

uint32_t fraction_divide_twice(Fraction& f, uint16_t divisor)
{
    const Division d = division_twice(f, divisor);
    uint32_t remainder;
    fraction_divide_all(&remainder, &d, 1);
    return remainder;
}
