// The plain level of the spigot's vector layer: W lanes of 64 bits to a
// vector, any W, each operation lane by lane in standard C++ (plain_lanes.h,
// and here those of 64-bit lanes alone), so that the tests run the kernel's
// logic at any width on every compiler and processor. Every operation is
// exact on the kernel's values (sweep_generic.h).
#ifndef PI_SPIGOT_LANE_WORDS_PLAIN_H
#define PI_SPIGOT_LANE_WORDS_PLAIN_H

#include <cstdint>

#include "plain_lanes.h"
#include "spigot.h"
#include "vector_layer_begin.h"

#define PI_VECTOR_FUNCTION inline
#define PI_VECTOR_INLINE inline
#define PI_VECTOR_UNROLL

namespace words_plain {

template <int W>
using Words = plain_lanes::Lanes<uint64_t, W>;

}  // namespace words_plain

namespace plain_lanes {

// Each lane the multiplier of its reciprocal, the shift above it.
template <int W>
void load_reciprocals(Lanes<uint64_t, W>& to, const RadixReciprocal* from)
{
    for (int i = 0; i < W; ++i)
        to.lane[i] = from[i].multiplier | uint64_t{from[i].shift} << 32;
}

// The low 32 bits of a times the low 32 bits of b, in all 64.
template <int W>
Lanes<uint64_t, W> mul_low32(Lanes<uint64_t, W> a, Lanes<uint64_t, W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = (a.lane[i] & 0xffffffff) * (b.lane[i] & 0xffffffff);
    return a;
}

// a shifted down by each lane of `by`: 0 from 64 on.
template <int W>
Lanes<uint64_t, W> shift_down(Lanes<uint64_t, W> a, Lanes<uint64_t, W> by)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = by.lane[i] < 64 ? a.lane[i] >> by.lane[i] : 0;
    return a;
}

template <int W>
Lanes<uint64_t, W> high_32(Lanes<uint64_t, W> a)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] >>= 32;
    return a;
}

template <int W>
Lanes<uint64_t, W> low_32(Lanes<uint64_t, W> a)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] &= 0xffffffff;
    return a;
}

// a > b, for lanes below 2^63.
template <int W>
Mask<W> greater(Lanes<uint64_t, W> a, Lanes<uint64_t, W> b)
{
    Mask<W> m;
    for (int i = 0; i < W; ++i)
        m.lane[i] = a.lane[i] > b.lane[i];
    return m;
}

}  // namespace plain_lanes

#endif
