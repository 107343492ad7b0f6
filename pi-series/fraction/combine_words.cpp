// The sweep of a + b - c - d over words: three carry chains (the carry of
// a + b and the borrows of the two subtractions), each kept in the processor's
// carry flag across a block of limbs.
#include "fraction/combine.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "fraction/blocks.h"
#include "fraction/limb_platform.h"

namespace {

using limb_platform::add_with_carry;
using limb_platform::load_limb;
using limb_platform::store_limb;
using limb_platform::subtract_with_borrow;

// A combination a + b - c - d under way: its records' words, and the carry of
// a + b and the borrows of the subtractions of c and of d, each 0 or 1.
struct Combination {
    uint16_t* dest;
    const uint16_t* terms[4];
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

Carries combine_words(uint16_t* dest, const uint16_t* const* terms, const std::size_t* tops, std::size_t from,
                      std::size_t to, Carries carries)
{
    assert(tops[3] <= tops[2] && tops[2] <= tops[1] && tops[1] <= tops[0] && from <= to);
    const Combination k{dest, {terms[0], terms[1], terms[2], terms[3]}};
    // All four terms below d's top, then one fewer at each top.
    std::size_t bounds[4];
    for (int t = 0; t < 4; ++t)
        bounds[t] = std::min(std::max(tops[t], from), to);
    carries = combine_span<4>(k, from, bounds[3], carries);
    carries = combine_span<3>(k, bounds[3], bounds[2], carries);
    carries = combine_span<2>(k, bounds[2], bounds[1], carries);
    return combine_span<1>(k, bounds[1], bounds[0], carries);
}
