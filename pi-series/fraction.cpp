// The fraction operations, worked four words at a time.
//
// The words stay 16 bits wide, but the loops read and write them as 64-bit
// limbs: limb j is words 4j to 4j+3, the lowest word in the lowest bits. A
// division by an invariant divisor then costs two multiplications per limb in
// place of a hardware division per word (Moller and Granlund, "Improved
// division by invariant integers", 2011), and an addition one add-with-carry.
// Independent divisions run side by side; a + b - c - d is one sweep; and a
// quotient can go into a sum while it is found, where the divisions alone
// would leave the processor idle.
#include "fraction.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

// On x86-64 a few steps use the processor's own instructions; the plain forms
// of them, for every other machine, can be chosen there too, to test them.
#if defined(__x86_64__) && !defined(PI_PORTABLE_ARITHMETIC)
#define PI_X86_64 1
#include <immintrin.h>
#endif

// On a little-endian machine four words in memory are a limb as they stand.
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the limb view of the words assumes a little-endian machine"
#endif

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr unsigned limb_words = 4;

uint64_t load_limb(const uint16_t* words)
{
    uint64_t limb;
    std::memcpy(&limb, words, sizeof limb);
    return limb;
}

void store_limb(uint16_t* words, uint64_t limb)
{
    std::memcpy(words, &limb, sizeof limb);
}

// Adds two limbs and the carry (0 or 1); returns the sum and leaves the carry out.
inline uint64_t add_with_carry(uint64_t a, uint64_t b, unsigned char& carry)
{
#if defined(PI_X86_64)
    // The processor's add-with-carry: the carry stays in its flag from one
    // limb to the next in the unrolled loops.
    unsigned long long sum;
    carry = _addcarry_u64(carry, a, b, &sum);
    return sum;
#else
    u128 sum = u128{a} + b + carry;
    carry = static_cast<unsigned char>(sum >> 64);
    return static_cast<uint64_t>(sum);
#endif
}

// Subtracts b and the borrow (0 or 1) from a; returns the difference and
// leaves the borrow out.
inline uint64_t subtract_with_borrow(uint64_t a, uint64_t b, unsigned char& borrow)
{
#if defined(PI_X86_64)
    unsigned long long difference;
    borrow = _subborrow_u64(borrow, a, b, &difference);
    return difference;
#else
    u128 difference = u128{a} - b - borrow;
    borrow = static_cast<unsigned char>(difference >> 64) & 1;
    return static_cast<uint64_t>(difference);
#endif
}

// Adds (Sign 1) or subtracts (Sign -1) b and the carry or borrow.
template <int Sign>
inline uint64_t add_or_subtract_limbs(uint64_t a, uint64_t b, unsigned char& carry)
{
    return Sign > 0 ? add_with_carry(a, b, carry) : subtract_with_borrow(a, b, carry);
}

// The limbs that the additions and subtractions take per round of their loops.
constexpr unsigned round_limbs = 8;

// A divisor below 2^32, shifted up until its top bit is set, with its
// reciprocal floor((2^128 - 1) / normal) - 2^64.
struct Divisor {
    unsigned shift;
    uint64_t normal;
    uint64_t inverse;
};

Divisor prepare_divisor(uint32_t value)
{
    assert(value >= 1);
    unsigned shift = static_cast<unsigned>(__builtin_clzll(value));
    uint64_t normal = uint64_t{value} << shift;
    uint64_t inverse = static_cast<uint64_t>((u128{~normal} << 64 | ~uint64_t{0}) / normal);
    return Divisor{shift, normal, inverse};
}

// Returns the high limb of a * b and leaves the low one in low.
inline uint64_t multiply_limbs(uint64_t a, uint64_t b, uint64_t& low)
{
#if defined(PI_X86_64)
    // GCC keeps a 128-bit product in memory between its halves when the
    // division loops run out of registers; one instruction it cannot split.
    uint64_t high;
    __asm__("mulq %3" : "=a"(low), "=d"(high) : "%0"(a), "rm"(b) : "cc");
    return high;
#else
    u128 product = u128{a} * b;
    low = static_cast<uint64_t>(product);
    return static_cast<uint64_t>(product >> 64);
#endif
}

// Divides high * 2^64 + low by d.normal, for high below it: returns the
// quotient and leaves the remainder in high.
inline uint64_t divide_limb(uint64_t& high, uint64_t low, const Divisor& d)
{
    uint64_t product_low;
    uint64_t product_high = multiply_limbs(d.inverse, high, product_low);
    uint64_t fraction = product_low + low;
    uint64_t quotient = product_high + high + 1 + (fraction < low);
    uint64_t remainder = low - quotient * d.normal;
    // The estimate is one too high about half the time: mend it without a branch.
    bool too_high = remainder > fraction;
    quotient -= too_high;
    remainder = too_high ? remainder + d.normal : remainder;
    if (__builtin_expect(remainder >= d.normal, 0)) {
        ++quotient;
        remainder -= d.normal;
    }
    high = remainder;
    return quotient;
}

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
#pragma GCC unroll 8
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
                if (__builtin_expect(carry != 0, 0))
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

// Multiplies words[from, to) by multiplier with carry coming in below them;
// returns the carry out of the top, below the multiplier.
uint64_t multiply_words(uint16_t* words, unsigned from, unsigned to, uint64_t multiplier, uint64_t carry)
{
    for (unsigned i = from; i < to; ++i) {
        u128 product = u128{words[i]} * multiplier + carry;
        words[i] = static_cast<uint16_t>(product);
        carry = static_cast<uint64_t>(product >> 16);
    }
    return carry;
}

// Replaces total by the fraction part of total * multiplier and returns the
// integer part, for a multiplier of 10000 or 10000^4; the start index rises by
// one when its word turns zero.
uint64_t multiply_out(Fraction& total, uint16_t precision_words, uint64_t multiplier)
{
    uint16_t* const words = total.words;
    const unsigned start = total.length;
    assert(start < precision_words);
    u128 product = u128{words[start]} * multiplier;
    // 10000 = 16 * 625: every group pushes four more zero bits in at the bottom,
    // so once the start word turns zero no carry from below can reach it again.
    if (static_cast<uint16_t>(product) == 0)
        ++total.length;
    words[start] = static_cast<uint16_t>(product);
    // The words above, a limb at a time where whole limbs lie.
    unsigned first_limb = (start + limb_words) / limb_words * limb_words;
    unsigned end_of_limbs = precision_words / limb_words * limb_words;
    if (first_limb > end_of_limbs)
        first_limb = end_of_limbs = precision_words;
    uint64_t carry = multiply_words(words, start + 1, first_limb, multiplier,
                                    static_cast<uint64_t>(product >> 16));
    for (std::size_t i = first_limb; i < end_of_limbs; i += limb_words) {
        u128 limb_product = u128{load_limb(words + i)} * multiplier + carry;
        store_limb(words + i, static_cast<uint64_t>(limb_product));
        carry = static_cast<uint64_t>(limb_product >> 64);
    }
    return multiply_words(words, end_of_limbs, precision_words, multiplier, carry);
}

// Adds one to word i of dest and carries on up. A word at or above dest's
// length may hold a stale value: it counts as 0, becomes 1 and lengthens dest.
void carry_into(Fraction& dest, std::size_t i)
{
    for (; i < dest.length; ++i)
        if (++dest.words[i] != 0)
            return;
    dest.words[i] = 1;
    dest.length = static_cast<uint16_t>(i + 1);
}

// Takes one from word i of dest and borrows on up.
void borrow_from(Fraction& dest, std::size_t i)
{
    for (; dest.words[i] == 0; ++i)
        dest.words[i] = 0xffff;
    --dest.words[i];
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

void fraction_divide_all(Division* divisions, int count)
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
        divisions[i].remainder = static_cast<uint32_t>(chains[i].remainder >> chains[i].divisor.shift);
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
    Division d{&f, divisor, high, false, 0};
    fraction_divide_all(&d, 1);
    return d.remainder;
}

uint32_t fraction_divide_twice(Fraction& f, uint16_t divisor)
{
    Division d{&f, divisor, 0, true, 0};
    fraction_divide_all(&d, 1);
    return d.remainder;
}

namespace {

// Adds src to dest (Sign 1) or subtracts it (Sign -1): limbs by rounds, so
// that the carry stays in the processor's flag, then single limbs, then words.
template <int Sign>
void add_or_subtract(Fraction& dest, const Fraction& src)
{
    assert(src.length >= 1 && src.length <= dest.length);
    // The lengths are read once: a store to the words could be one to them.
    const std::size_t length = src.length;
    uint16_t* const to = dest.words;
    const uint16_t* const from = src.words;
    std::size_t i = 0;
    unsigned char carry = 0;
    for (; i + round_limbs * limb_words <= length; i += round_limbs * limb_words) {
#pragma GCC unroll 8
        for (std::size_t j = i; j < i + round_limbs * limb_words; j += limb_words)
            store_limb(to + j, add_or_subtract_limbs<Sign>(load_limb(to + j), load_limb(from + j), carry));
    }
    for (; i + limb_words <= length; i += limb_words)
        store_limb(to + i, add_or_subtract_limbs<Sign>(load_limb(to + i), load_limb(from + i), carry));
    for (; i < length; ++i) {
        uint32_t word = Sign > 0 ? uint32_t{to[i]} + from[i] + carry : uint32_t{to[i]} - from[i] - carry;
        to[i] = static_cast<uint16_t>(word);
        carry = static_cast<unsigned char>(Sign > 0 ? word >> 16 : word >> 31);
    }
    if (carry != 0)
        Sign > 0 ? carry_into(dest, i) : borrow_from(dest, i);
}

}  // namespace

void fraction_add(Fraction& dest, const Fraction& src)
{
    add_or_subtract<1>(dest, src);
}

void fraction_subtract(Fraction& dest, const Fraction& src)
{
    add_or_subtract<-1>(dest, src);
}

namespace {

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
#pragma GCC unroll 4
    for (unsigned n = 0; n < Limbs; ++n)
        x[n] = add_with_carry(load_limb(k.terms[0] + i + limb_words * n),
                              Terms > 1 ? load_limb(k.terms[1] + i + limb_words * n) : 0, carries.sum);
#pragma GCC unroll 4
    for (unsigned n = 0; n < Limbs; ++n)
        x[n] = subtract_with_borrow(x[n], Terms > 2 ? load_limb(k.terms[2] + i + limb_words * n) : 0, carries.c);
#pragma GCC unroll 4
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

void fraction_copy(Fraction& dest, const Fraction& src)
{
    dest.length = src.length;
    std::memcpy(dest.words, src.words, src.length * sizeof(uint16_t));
}

uint16_t next_digit_group(Fraction& total, uint16_t precision_words)
{
    return static_cast<uint16_t>(multiply_out(total, precision_words, 10000));
}

uint64_t next_four_digit_groups(Fraction& total, uint16_t precision_words)
{
    return multiply_out(total, precision_words, 10000000000000000);
}
