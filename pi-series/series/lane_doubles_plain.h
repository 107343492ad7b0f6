// The plain level of the lanes' vector layer: W doubles to a vector, any W,
// each operation lane by lane in standard C++, so that every compiler and
// processor runs the kernel, and the tests run its logic at any width.
// mul_add and neg_mul_add are std::fma, rounded once as the kernel's proof
// asks (lanes_generic.h); the others are exact on the kernel's integers.
#ifndef PI_SERIES_SERIES_LANE_DOUBLES_PLAIN_H
#define PI_SERIES_SERIES_LANE_DOUBLES_PLAIN_H

#include <cmath>

#define PI_VECTOR_FUNCTION inline
#define PI_VECTOR_INLINE inline
#define PI_VECTOR_UNROLL

namespace lanes_plain {

template <int W>
struct Mask {
    bool lane[W];
    static Mask all(bool b)
    {
        Mask m;
        for (bool& l : m.lane)
            l = b;
        return m;
    }
};

template <int W>
struct Doubles {
    static constexpr int width = W;
    using Mask = lanes_plain::Mask<W>;
    double lane[W];
    static Doubles splat(double x)
    {
        Doubles d;
        for (double& l : d.lane)
            l = x;
        return d;
    }
    static Doubles load(const double* from)
    {
        Doubles d;
        for (int i = 0; i < W; ++i)
            d.lane[i] = from[i];
        return d;
    }
};

template <int W>
void store(double* to, Doubles<W> a)
{
    for (int i = 0; i < W; ++i)
        to[i] = a.lane[i];
}

// The last lane alone, to one double.
template <int W>
void store_last_lane(double* to, Doubles<W> a)
{
    *to = a.lane[W - 1];
}

// a b + c, and c - a b, each rounded once.
template <int W>
Doubles<W> mul_add(Doubles<W> a, Doubles<W> b, Doubles<W> c)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = std::fma(a.lane[i], b.lane[i], c.lane[i]);
    return a;
}

template <int W>
Doubles<W> neg_mul_add(Doubles<W> a, Doubles<W> b, Doubles<W> c)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = std::fma(-a.lane[i], b.lane[i], c.lane[i]);
    return a;
}

template <int W>
Doubles<W> add(Doubles<W> a, Doubles<W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] += b.lane[i];
    return a;
}

template <int W>
Doubles<W> sub(Doubles<W> a, Doubles<W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] -= b.lane[i];
    return a;
}

template <int W>
Doubles<W> round_down(Doubles<W> a)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = std::floor(a.lane[i]);
    return a;
}

template <int W>
Doubles<W> larger(Doubles<W> a, Doubles<W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = a.lane[i] > b.lane[i] ? a.lane[i] : b.lane[i];
    return a;
}

template <int W>
Mask<W> at_least(Doubles<W> a, Doubles<W> b)
{
    Mask<W> m;
    for (int i = 0; i < W; ++i)
        m.lane[i] = a.lane[i] >= b.lane[i];
    return m;
}

template <int W>
Mask<W> below(Doubles<W> a, Doubles<W> b)
{
    Mask<W> m;
    for (int i = 0; i < W; ++i)
        m.lane[i] = a.lane[i] < b.lane[i];
    return m;
}

template <int W>
Mask<W> not_equal(Doubles<W> a, Doubles<W> b)
{
    Mask<W> m;
    for (int i = 0; i < W; ++i)
        m.lane[i] = a.lane[i] != b.lane[i];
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
Doubles<W> select(Mask<W> m, Doubles<W> a, Doubles<W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = m.lane[i] ? a.lane[i] : b.lane[i];
    return a;
}

// The lanes of a one up, and in lane 0 the last lane of `in`.
template <int W>
Doubles<W> shift_up(Doubles<W> a, Doubles<W> in)
{
    Doubles<W> d;
    d.lane[0] = in.lane[W - 1];
    for (int i = 1; i < W; ++i)
        d.lane[i] = a.lane[i - 1];
    return d;
}

}  // namespace lanes_plain

#endif
