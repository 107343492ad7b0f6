// The plain level of the vector layer of doubles, under both programs'
// kernels: W doubles to a vector, any W, each operation lane by lane in
// standard C++ (plain_lanes.h, and here those of doubles alone), so that
// every compiler and processor runs the kernels, and the tests run their
// logic at any width. mul_add and neg_mul_add are std::fma, rounded once as
// the kernels' proofs ask (pi-series/series/lanes_generic.h,
// pi-spigot/sweep_generic.h); the others are exact on the kernels'
// integers.
#ifndef PI_PARALLEL_LANE_DOUBLES_PLAIN_H
#define PI_PARALLEL_LANE_DOUBLES_PLAIN_H

#include <cmath>

#include "plain_lanes.h"
#include "vector_layer_begin.h"

#define PI_VECTOR_FUNCTION inline
#define PI_VECTOR_INLINE inline
#define PI_VECTOR_UNROLL

namespace lanes_plain {

template <int W>
using Doubles = plain_lanes::Lanes<double, W>;

}  // namespace lanes_plain

namespace plain_lanes {

// The last lane alone, to one double.
template <int W>
void store_last_lane(double* to, Lanes<double, W> a)
{
    *to = last_lane(a);
}

// a b + c, and c - a b, each rounded once.
template <int W>
Lanes<double, W> mul_add(Lanes<double, W> a, Lanes<double, W> b, Lanes<double, W> c)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = std::fma(a.lane[i], b.lane[i], c.lane[i]);
    return a;
}

template <int W>
Lanes<double, W> neg_mul_add(Lanes<double, W> a, Lanes<double, W> b, Lanes<double, W> c)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = std::fma(-a.lane[i], b.lane[i], c.lane[i]);
    return a;
}

// a b, rounded once: exact on the kernels' integers.
template <int W>
Lanes<double, W> mul(Lanes<double, W> a, Lanes<double, W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] *= b.lane[i];
    return a;
}

template <int W>
Lanes<double, W> round_down(Lanes<double, W> a)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = std::floor(a.lane[i]);
    return a;
}

// The second of two equal lanes, as vmaxpd keeps it.
template <int W>
Lanes<double, W> larger(Lanes<double, W> a, Lanes<double, W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = a.lane[i] > b.lane[i] ? a.lane[i] : b.lane[i];
    return a;
}

template <int W>
Mask<W> at_least(Lanes<double, W> a, Lanes<double, W> b)
{
    Mask<W> m;
    for (int i = 0; i < W; ++i)
        m.lane[i] = a.lane[i] >= b.lane[i];
    return m;
}

template <int W>
Mask<W> below(Lanes<double, W> a, Lanes<double, W> b)
{
    Mask<W> m;
    for (int i = 0; i < W; ++i)
        m.lane[i] = a.lane[i] < b.lane[i];
    return m;
}

template <int W>
Mask<W> not_equal(Lanes<double, W> a, Lanes<double, W> b)
{
    Mask<W> m;
    for (int i = 0; i < W; ++i)
        m.lane[i] = a.lane[i] != b.lane[i];
    return m;
}

}  // namespace plain_lanes

#endif
