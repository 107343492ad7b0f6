// The plain level of the spigot's vector layer: W lanes of 64 bits to a
// vector, any W, each operation lane by lane in standard C++, so that the
// tests run the kernel's logic at any width on every compiler and processor.
// Every operation is exact on the kernel's values (sweep_generic.h).
#ifndef PI_SPIGOT_LANE_WORDS_PLAIN_H
#define PI_SPIGOT_LANE_WORDS_PLAIN_H

#include <cstdint>

#include "spigot.h"

#define PI_VECTOR_FUNCTION inline
#define PI_VECTOR_INLINE inline
#define PI_VECTOR_UNROLL

namespace words_plain {

template <int W>
struct Mask {
    bool lane[W];
};

template <int W>
struct Words {
    static constexpr int width = W;
    using Mask = words_plain::Mask<W>;
    uint64_t lane[W];
    static Words splat(uint64_t x)
    {
        Words w;
        for (uint64_t& l : w.lane)
            l = x;
        return w;
    }
    static Words load(const uint64_t* from)
    {
        Words w;
        for (int i = 0; i < W; ++i)
            w.lane[i] = from[i];
        return w;
    }
    // Each lane the multiplier of its reciprocal, the shift above it.
    static Words load_reciprocals(const RadixReciprocal* from)
    {
        Words w;
        for (int i = 0; i < W; ++i)
            w.lane[i] = from[i].multiplier | uint64_t{from[i].shift} << 32;
        return w;
    }
};

template <int W>
void store(uint64_t* to, Words<W> a)
{
    for (int i = 0; i < W; ++i)
        to[i] = a.lane[i];
}

template <int W>
uint64_t last_lane(Words<W> a)
{
    return a.lane[W - 1];
}

template <int W>
Words<W> add(Words<W> a, Words<W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] += b.lane[i];
    return a;
}

template <int W>
Words<W> sub(Words<W> a, Words<W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] -= b.lane[i];
    return a;
}

// The low 32 bits of a times the low 32 bits of b, in all 64.
template <int W>
Words<W> mul_low32(Words<W> a, Words<W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = (a.lane[i] & 0xffffffff) * (b.lane[i] & 0xffffffff);
    return a;
}

// a shifted down by each lane of `by`: 0 from 64 on.
template <int W>
Words<W> shift_down(Words<W> a, Words<W> by)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = by.lane[i] < 64 ? a.lane[i] >> by.lane[i] : 0;
    return a;
}

template <int W>
Words<W> high_32(Words<W> a)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] >>= 32;
    return a;
}

template <int W>
Words<W> low_32(Words<W> a)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] &= 0xffffffff;
    return a;
}

// a > b, for lanes below 2^63.
template <int W>
Mask<W> greater(Words<W> a, Words<W> b)
{
    Mask<W> m;
    for (int i = 0; i < W; ++i)
        m.lane[i] = a.lane[i] > b.lane[i];
    return m;
}

template <int W>
Mask<W> both(Mask<W> a, Mask<W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = a.lane[i] && b.lane[i];
    return a;
}

// a where m is set, else b.
template <int W>
Words<W> select(Mask<W> m, Words<W> a, Words<W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = m.lane[i] ? a.lane[i] : b.lane[i];
    return a;
}

// The lanes of a one up, and in lane 0 the last lane of `in`.
template <int W>
Words<W> shift_up(Words<W> a, Words<W> in)
{
    Words<W> w;
    w.lane[0] = in.lane[W - 1];
    for (int i = 1; i < W; ++i)
        w.lane[i] = a.lane[i - 1];
    return w;
}

}  // namespace words_plain

#endif
