// The divisions: once, twice, and several side by side, one of them perhaps
// with its quotient going into a sum while it is found.
//
// A division by an invariant divisor costs two multiplications per limb
// through its reciprocal, but each limb's step waits for the remainder of the
// one above: a chain of dependent multiplications. Independent divisions run
// side by side, so that their chains overlap in the processor, and a sum can
// take a quotient in the time the divisions alone would leave it idle.
#include "fraction/fraction.h"

#include <cassert>
#include <cstddef>

#include "fraction/carry.h"
#include "fraction/chains.h"
#include "fraction/blocks.h"
#include "fraction/limb_platform.h"

namespace {

using limb_platform::load_limb;
using limb_platform::store_limb;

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
            divide_rows(order, k + 1, sign, from, to, sum);
            sum.low = to;
        } else {
            divide_rows(order, k + 1, 0, from, to, sum);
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
