// Lanes of any type and any width in standard C++, each operation lane by
// lane: what the plain level of a vector layer is made of
// (lane_doubles_plain.h, the layer of both programs' kernels). Each
// layer adds the operations of its own type in this namespace, where the
// kernels' calls find them by their arguments' type. Every operation here is
// exact: a move, a choice, or an integer's or a double's add and subtract.
#ifndef PI_PARALLEL_PLAIN_LANES_H
#define PI_PARALLEL_PLAIN_LANES_H

namespace plain_lanes {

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

template <class T, int W>
struct Lanes {
    static constexpr int width = W;
    using Mask = plain_lanes::Mask<W>;
    T lane[W];
    static Lanes splat(T x)
    {
        Lanes v;
        for (T& l : v.lane)
            l = x;
        return v;
    }
    static Lanes load(const T* from)
    {
        Lanes v;
        for (int i = 0; i < W; ++i)
            v.lane[i] = from[i];
        return v;
    }
};

template <class T, int W>
void store(T* to, Lanes<T, W> a)
{
    for (int i = 0; i < W; ++i)
        to[i] = a.lane[i];
}

template <class T, int W>
T last_lane(Lanes<T, W> a)
{
    return a.lane[W - 1];
}

template <class T, int W>
Lanes<T, W> add(Lanes<T, W> a, Lanes<T, W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] += b.lane[i];
    return a;
}

template <class T, int W>
Lanes<T, W> sub(Lanes<T, W> a, Lanes<T, W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] -= b.lane[i];
    return a;
}

template <int W>
Mask<W> both(Mask<W> a, Mask<W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = a.lane[i] && b.lane[i];
    return a;
}

// a where m is set, else b.
template <class T, int W>
Lanes<T, W> select(Mask<W> m, Lanes<T, W> a, Lanes<T, W> b)
{
    for (int i = 0; i < W; ++i)
        a.lane[i] = m.lane[i] ? a.lane[i] : b.lane[i];
    return a;
}

// The lanes of a one up, and in lane 0 the last lane of `in`.
template <class T, int W>
Lanes<T, W> shift_up(Lanes<T, W> a, Lanes<T, W> in)
{
    Lanes<T, W> v;
    v.lane[0] = in.lane[W - 1];
    for (int i = 1; i < W; ++i)
        v.lane[i] = a.lane[i - 1];
    return v;
}

}  // namespace plain_lanes

#endif
