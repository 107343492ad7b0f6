// The NEON level of the vector layer of doubles, under both programs'
// kernels: two doubles to a vector, each operation one or two NEON
// instructions of 64-bit ARM, where every processor has them. The fused
// multiply-adds round once, as the kernels' proofs ask
// (pi-series/series/lanes_generic.h, pi-spigot/sweep_generic.h), and the
// others, the product among them, are exact on the kernels' integers. The
// larger of two lanes is a compare and a select, not fmax, which takes +0
// over -0: the same lane as the other levels keep.
#ifndef PI_PARALLEL_LANE_DOUBLES_NEON_H
#define PI_PARALLEL_LANE_DOUBLES_NEON_H

#include "levels.h"

#if PI_LEVEL_NEON

#include <arm_neon.h>

#include "vector_layer_begin.h"

#define PI_VECTOR_FUNCTION inline
#define PI_VECTOR_INLINE __attribute__((always_inline)) inline
#define PI_VECTOR_UNROLL _Pragma("GCC unroll 16")

namespace lanes_neon {

struct Mask {
    uint64x2_t v;
    PI_VECTOR_INLINE static Mask all(bool b) { return {vdupq_n_u64(b ? ~uint64_t{0} : 0)}; }
};

struct Doubles {
    static constexpr int width = 2;
    using Mask = lanes_neon::Mask;
    float64x2_t v;
    PI_VECTOR_INLINE static Doubles splat(double x) { return {vdupq_n_f64(x)}; }
    PI_VECTOR_INLINE static Doubles load(const double* from) { return {vld1q_f64(from)}; }
};

PI_VECTOR_INLINE void store(double* to, Doubles a)
{
    vst1q_f64(to, a.v);
}

PI_VECTOR_INLINE void store_last_lane(double* to, Doubles a)
{
    vst1q_lane_f64(to, a.v, 1);
}

PI_VECTOR_INLINE Doubles mul_add(Doubles a, Doubles b, Doubles c)
{
    return {vfmaq_f64(c.v, a.v, b.v)};
}

PI_VECTOR_INLINE Doubles neg_mul_add(Doubles a, Doubles b, Doubles c)
{
    return {vfmsq_f64(c.v, a.v, b.v)};
}

PI_VECTOR_INLINE Doubles add(Doubles a, Doubles b)
{
    return {vaddq_f64(a.v, b.v)};
}

PI_VECTOR_INLINE Doubles sub(Doubles a, Doubles b)
{
    return {vsubq_f64(a.v, b.v)};
}

PI_VECTOR_INLINE Doubles mul(Doubles a, Doubles b)
{
    return {vmulq_f64(a.v, b.v)};
}

PI_VECTOR_INLINE Doubles round_down(Doubles a)
{
    return {vrndmq_f64(a.v)};
}

PI_VECTOR_INLINE Doubles larger(Doubles a, Doubles b)
{
    return {vbslq_f64(vcgtq_f64(a.v, b.v), a.v, b.v)};
}

PI_VECTOR_INLINE Mask at_least(Doubles a, Doubles b)
{
    return {vcgeq_f64(a.v, b.v)};
}

PI_VECTOR_INLINE Mask below(Doubles a, Doubles b)
{
    return {vcltq_f64(a.v, b.v)};
}

PI_VECTOR_INLINE Mask not_equal(Doubles a, Doubles b)
{
    return {vreinterpretq_u64_u32(vmvnq_u32(vreinterpretq_u32_u64(vceqq_f64(a.v, b.v))))};
}

PI_VECTOR_INLINE Mask both(Mask a, Mask b)
{
    return {vandq_u64(a.v, b.v)};
}

// a where m is set, else b.
PI_VECTOR_INLINE Doubles select(Mask m, Doubles a, Doubles b)
{
    return {vbslq_f64(m.v, a.v, b.v)};
}

// [in1, a0]: one ext of the pair.
PI_VECTOR_INLINE Doubles shift_up(Doubles a, Doubles in)
{
    return {vextq_f64(in.v, a.v, 1)};
}

}  // namespace lanes_neon

#endif

#endif
