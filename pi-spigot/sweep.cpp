// The arithmetic of the passes: the table, the reciprocals of its radixes, and
// the scalar sweep of several passes over a block of cells.
#include "sweep.h"

#include <algorithm>
#include <cassert>

#include "spigot.h"

namespace {

// One pass's step at cell i: the carry from the cell above times i + 1, plus
// the cell times 10000, is n; the cell keeps n mod (2i + 1), and n div (2i + 1)
// is the carry q to the cell below. One product serves two ends: with
// P = q (i + 1), the cell keeps n - q (2i + 1) = n - 2P + q, and the next cell
// takes q i = P - q. So a step takes three multiplications: by 10000, by the
// reciprocal and by i + 1. `weighted` is the carry times i + 1.
inline void step(unsigned i, const RadixReciprocal& reciprocal, uint32_t& weighted, uint32_t& carry,
                 uint32_t& cell)
{
    // Below 2^31, where the reciprocal is exact: 1222268330 at the most, in
    // pass 2 at cell 30960.
    assert(weighted + uint64_t{cell} * 10000 < uint64_t{1} << 31);
    const uint32_t n = weighted + cell * 10000;
    const uint32_t quotient = static_cast<uint32_t>(n * uint64_t{reciprocal.multiplier} >> reciprocal.shift);
    const uint32_t product = quotient * (i + 1);
    cell = n - 2 * product + quotient;
    weighted = product - quotient;
    carry = quotient;
}

// The passes of a sweep go side by side on a slant: in the round for cell i,
// pass k works on cell i + k, which pass k - 1 left in the round before. The
// steps of a round do not wait for each other, so their chains of products
// overlap; a cell stays in a register from one pass to the next.
struct Slant {
    uint32_t carry[sweep_passes_at_most];     // pass k's carry to the cell below its last
    uint32_t weighted[sweep_passes_at_most];  // that carry times the weight of the cell below
    uint32_t cell[sweep_passes_at_most];      // the cell that pass k left for pass k + 1
};

// Rounds i = from - 1 down to `to` (both at least low) in which every one of
// the K passes has a cell: round i takes cells i to i + K - 1.
template <int K>
void slant_rounds(uint16_t* cells, const RadixReciprocal* reciprocals, unsigned from, unsigned to, Slant& s)
{
    assert(to >= 1 && to <= from);
    uint32_t carry[K];
    uint32_t weighted[K];
    uint32_t cell[K];
    for (int k = 0; k < K; ++k) {
        carry[k] = s.carry[k];
        weighted[k] = s.weighted[k];
        cell[k] = s.cell[k];
    }
    for (unsigned i = from; i-- > to;) {
        // From the last pass down, so that each takes its cell before the
        // pass above it leaves the next one.
        for (int k = K - 1; k >= 0; --k) {
            uint32_t value = k == 0 ? cells[i] : cell[k - 1];
            step(i + k, reciprocals[i + k], weighted[k], carry[k], value);
            cell[k] = value;
        }
        cells[i + K - 1] = static_cast<uint16_t>(cell[K - 1]);
    }
    for (int k = 0; k < K; ++k) {
        s.carry[k] = carry[k];
        s.weighted[k] = weighted[k];
        s.cell[k] = cell[k];
    }
}

// The rounds above for `passes` passes, 1 to K: each count has a loop of its own.
template <int K>
void slant_rounds_up_to(int passes, uint16_t* cells, const RadixReciprocal* reciprocals, unsigned from,
                        unsigned to, Slant& s)
{
    assert(passes >= 1);
    if constexpr (K > 1) {
        if (passes < K) {
            slant_rounds_up_to<K - 1>(passes, cells, reciprocals, from, to, s);
            return;
        }
    }
    slant_rounds<K>(cells, reciprocals, from, to, s);
}

// Round i where some passes have no cell: pass k works on cell i + k only
// within its own stretch, [low, tops[k]). A cell that the next pass does
// not take goes back to the table.
void edge_round(uint16_t* cells, const RadixReciprocal* reciprocals, int passes, int i, unsigned low,
                const unsigned* tops, Slant& s)
{
    assert(passes >= 1 && passes <= sweep_passes_at_most);
    for (int k = passes - 1; k >= 0; --k) {
        const int j = i + k;
        if (j < static_cast<int>(low) || j >= static_cast<int>(tops[k]))
            continue;
        uint32_t value = k == 0 ? cells[j] : s.cell[k - 1];
        step(static_cast<unsigned>(j), reciprocals[j], s.weighted[k], s.carry[k], value);
        if (k + 1 < passes && j < static_cast<int>(tops[k + 1]))
            s.cell[k] = value;
        else
            cells[j] = static_cast<uint16_t>(value);
    }
}

}  // namespace

void spigot_fill(uint16_t* cells, unsigned low, unsigned high)
{
    assert(low <= high && high <= spigot_cells);
    std::fill(cells + low, cells + high, uint16_t{2000});
}

// Every dividend n is below 2^31 and every radix d = 2i + 1 has l bits,
// 2^(l-1) < d < 2^l, so m = floor(2^(31+l) / d) + 1 is below 2^32 and
// n * m below 2^63. Then 2^(31+l) < m d <= 2^(31+l) + d, and
// n m / 2^(31+l) = n / d + n e / (d 2^(31+l)) with 0 < e = m d - 2^(31+l) <= d:
// the extra term is below 2^31 / 2^(31+l) < 1/d, while the fraction part of
// n / d is at most 1 - 1/d, so the floor of the product is the quotient.
//
// The radixes grow by 2, so l is counted as they go, from the bits of the
// odd number below the first: an odd radix never is a power of 2, and it
// reaches 2^l + 1 just after 2^l. (A count of the bits of each, bit by bit,
// made this 5 times as slow, a tenth of a whole run's time.)
void prepare_reciprocals(void* table, unsigned low, unsigned high)
{
    assert(low >= 1 && low <= high && high <= spigot_cells);
    RadixReciprocal* reciprocals = static_cast<RadixReciprocal*>(table);
    uint32_t bits = 0;
    while (((2 * low - 1) >> bits) != 0)
        ++bits;
    for (uint32_t i = low; i < high; ++i) {
        const uint32_t radix = 2 * i + 1;
        if ((radix >> bits) != 0)
            ++bits;
        const uint32_t shift = 31 + bits;
        reciprocals[i] = RadixReciprocal{static_cast<uint32_t>((uint64_t{1} << shift) / radix + 1), shift};
    }
}

// The vector kernels' quotient: every dividend n is an integer below 2^45
// (sweep_generic.h), and every radix d = 2i + 1 lies in [3, 62047]; the
// reciprocal r is (1 + 2^-52)/d rounded, within 2^-53 of it relatively, so
// r = (1 + u)/d with 0 < u < 2^-51: 1/d from just above. (So r costs one
// division, as 1/d rounded to nearest would, where 1/d rounded up takes a
// test of each and a step to the next double, which made the table 8 times
// as slow to fill.) With k = floor(n/d), the exact n r = (n/d)(1 + u) is at
// least n/d >= k, so n r rounded once is at least k, a double. And n/d is at
// most k + 1 - 1/d, so n r is below k + 1 - 1/d + (k + 1) u, short of k + 1
// by more than (k + 1) 2^-53, half an ulp of k + 1, since 1/d exceeds
// (k + 1)(2^-51 + 2^-53) as n + d < 2^50: rounded, it stays below k + 1.
// Its floor is k.
void prepare_double_reciprocals(void* table, unsigned low, unsigned high)
{
    assert(low >= 1 && low <= high && high <= spigot_cells);
    double* reciprocals = static_cast<double*>(table);
    for (uint32_t i = low; i < high; ++i)
        reciprocals[i] = (1.0 + 0x1p-52) / (2 * i + 1);
}

void sweep_block(uint16_t* cells, const void* table, int first, int count, unsigned low, unsigned high,
                 uint64_t* accumulators)
{
    const RadixReciprocal* reciprocals = static_cast<const RadixReciprocal*>(table);
    assert(first >= 0 && count >= 1 && count <= sweep_passes_at_most && first + count <= spigot_passes);
    assert(low >= 1 && low <= high && high <= spigot_cells);
    // Each pass's stretch in the block; the later passes start lower.
    unsigned tops[sweep_passes_at_most];
    int passes = 0;
    for (; passes < count; ++passes) {
        const unsigned length = pass_length(first + passes);
        tops[passes] = length < high ? length : high;
        if (tops[passes] <= low)
            break;
    }
    if (passes == 0)
        return;
    Slant s{};
    for (int k = 0; k < passes; ++k) {
        assert(accumulators[k] < uint64_t{1} << 31);
        s.weighted[k] = static_cast<uint32_t>(accumulators[k]);
    }
    // The rounds in which every pass has a cell: i >= low and i + k < tops[k].
    int full_from = static_cast<int>(tops[0]);
    for (int k = 1; k < passes; ++k)
        full_from = std::min(full_from, static_cast<int>(tops[k]) - k);
    full_from = std::max(full_from, static_cast<int>(low));
    int i = static_cast<int>(tops[0]) - 1;
    for (; i >= full_from; --i)
        edge_round(cells, reciprocals, passes, i, low, tops, s);
    slant_rounds_up_to<sweep_passes_at_most>(passes, cells, reciprocals, static_cast<unsigned>(i + 1), low, s);
    for (i = static_cast<int>(low) - 1; i > static_cast<int>(low) - passes; --i)
        edge_round(cells, reciprocals, passes, i, low, tops, s);
    // The carry out of cell low, weighed for the cell below it.
    for (int k = 0; k < passes; ++k)
        accumulators[k] = uint64_t{s.carry[k]} * low;
}

void take_groups(uint16_t* cells, uint64_t carry, int passes, uint16_t* groups)
{
    assert(passes >= 1 && passes <= 2);
    uint64_t digits = carry + cells[0] * (passes == 1 ? uint64_t{10000} : uint64_t{100000000});
    cells[0] = static_cast<uint16_t>(digits % 10000);
    for (int k = passes; k-- > 0;) {
        digits /= 10000;
        groups[k] = static_cast<uint16_t>(digits % 10000);
    }
    assert(digits <= 9999);
}
