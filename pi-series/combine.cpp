// The combined term of a pass, a + b - c - d, in one sweep over the words:
// three carry chains (the carry of a + b and the borrows of the two
// subtractions), each kept in the processor's carry flag across a block of limbs.
#include "fraction.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "platform.h"

namespace {

using platform::add_with_carry;
using platform::limb_words;
using platform::load_limb;
using platform::store_limb;
using platform::subtract_with_borrow;

// A combination a + b - c - d under way: its records' words, and the carry of
// a + b and the borrows of the subtractions of c and of d, each 0 or 1.
struct Combination {
    uint16_t* dest;
    const uint16_t* terms[4];
};

struct Carries {
    unsigned char sum;
    unsigned char c;
    unsigned char d;
};

// Combines the word at i of the first Terms terms; the others count as 0 and
// are not read.
template <int Terms>
void combine_word(const Combination& k, std::size_t i, Carries& carries)
{
    uint32_t x = uint32_t{k.terms[0][i]} + (Terms > 1 ? k.terms[1][i] : 0) + carries.sum;
    carries.sum = static_cast<unsigned char>(x >> 16);
    x = (x & 0xffff) - (Terms > 2 ? k.terms[2][i] : 0) - carries.c;
    carries.c = static_cast<unsigned char>(x >> 31);
    x = (x & 0xffff) - (Terms > 3 ? k.terms[3][i] : 0) - carries.d;
    carries.d = static_cast<unsigned char>(x >> 31);
    k.dest[i] = static_cast<uint16_t>(x);
}

// Combines Limbs limbs from word i: each chain runs through all of them before
// the next, so that its carry stays in the processor's flag.
template <int Terms, unsigned Limbs>
void combine_limbs(const Combination& k, std::size_t i, Carries& carries)
{
    uint64_t x[Limbs];
    PI_UNROLL(4)
    for (unsigned n = 0; n < Limbs; ++n)
        x[n] = add_with_carry(load_limb(k.terms[0] + i + limb_words * n),
                              Terms > 1 ? load_limb(k.terms[1] + i + limb_words * n) : 0, carries.sum);
    PI_UNROLL(4)
    for (unsigned n = 0; n < Limbs; ++n)
        x[n] = subtract_with_borrow(x[n], Terms > 2 ? load_limb(k.terms[2] + i + limb_words * n) : 0, carries.c);
    PI_UNROLL(4)
    for (unsigned n = 0; n < Limbs; ++n) {
        x[n] = subtract_with_borrow(x[n], Terms > 3 ? load_limb(k.terms[3] + i + limb_words * n) : 0, carries.d);
        store_limb(k.dest + i + limb_words * n, x[n]);
    }
}

// Combines words [from, to), where the first Terms terms are live: words up to
// a limb boundary, whole limbs, then the words left. The records are copies,
// so that no store to the words can be one to them.
template <int Terms>
Carries combine_span(const Combination k, std::size_t from, std::size_t to, Carries carries)
{
    constexpr unsigned round = 4;
    std::size_t i = from;
    // Where a alone is live and nothing is carried, the words are a's.
    if (Terms == 1) {
        for (; i < to && (carries.sum | carries.c | carries.d) != 0; ++i)
            combine_word<1>(k, i, carries);
        std::memcpy(k.dest + i, k.terms[0] + i, (to - i) * sizeof(uint16_t));
        return carries;
    }
    std::size_t end_of_words = std::min(to, (from + limb_words - 1) / limb_words * limb_words);
    for (; i < end_of_words; ++i)
        combine_word<Terms>(k, i, carries);
    for (; i + round * limb_words <= to; i += round * limb_words)
        combine_limbs<Terms, round>(k, i, carries);
    for (; i + limb_words <= to; i += limb_words)
        combine_limbs<Terms, 1>(k, i, carries);
    for (; i < to; ++i)
        combine_word<Terms>(k, i, carries);
    return carries;
}

}  // namespace

void fraction_combine(Fraction& dest, const Fraction& a, const Fraction& b, const Fraction& c,
                      const Fraction& d)
{
    assert(a.length >= 1 && b.length <= a.length && c.length <= a.length && d.length <= a.length);
    if (d.length > c.length || c.length > b.length) {
        // Terms that do not nest go step by step.
        fraction_copy(dest, a);
        if (b.length != 0)
            fraction_add(dest, b);
        if (c.length != 0)
            fraction_subtract(dest, c);
        if (d.length != 0)
            fraction_subtract(dest, d);
        return;
    }
    // One sweep: all four terms below d's length, then one fewer at each length.
    const Combination k{dest.words, {a.words, b.words, c.words, d.words}};
    Carries carries = combine_span<4>(k, 0, d.length, Carries{0, 0, 0});
    carries = combine_span<3>(k, d.length, c.length, carries);
    carries = combine_span<2>(k, c.length, b.length, carries);
    carries = combine_span<1>(k, b.length, a.length, carries);
    assert(carries.c + carries.d <= carries.sum);
    // A carry out of a + b enters the word above as 1 and lengthens dest, even
    // if a borrow of the subtractions takes it back.
    dest.length = a.length;
    if (carries.sum != 0) {
        dest.words[dest.length] = static_cast<uint16_t>(1 - carries.c - carries.d);
        ++dest.length;
    }
}
