// The AVX-512 level of the vector layer of doubles, under both programs'
// kernels: eight doubles to a vector, each operation one or two AVX-512F
// instructions, masks in mask registers. As with AVX2, the kernels'
// functions alone are compiled for the level, by their target attribute,
// and a run takes them only on a processor that has it. The fused
// multiply-adds round once, as the kernels' proofs ask
// (pi-series/series/lanes_generic.h, pi-spigot/sweep_generic.h); floor is a
// rounding to minus infinity, exact on the kernels' values, as the others,
// the product among them, are.
#ifndef PI_PARALLEL_LANE_DOUBLES_AVX512_H
#define PI_PARALLEL_LANE_DOUBLES_AVX512_H

#include "levels.h"

#if PI_LEVEL_AVX512

#include <immintrin.h>

#include "vector_layer_begin.h"

#define PI_VECTOR_FUNCTION __attribute__((target("avx512f,avx2,fma"))) inline
#define PI_VECTOR_INLINE __attribute__((target("avx512f,avx2,fma"), always_inline)) inline
#define PI_VECTOR_UNROLL _Pragma("GCC unroll 16")

namespace lanes_avx512 {

// The mask of every lane. GCC 12 warns of the undefined vector that the
// unmasked forms of some intrinsics start from, as if it were used: their
// forms masked by this one are the same instructions.
constexpr __mmask8 all_lanes = 0xff;

struct Mask {
    __mmask8 v;
    PI_VECTOR_INLINE static Mask all(bool b) { return {static_cast<__mmask8>(b ? 0xff : 0)}; }
};

struct Doubles {
    static constexpr int width = 8;
    using Mask = lanes_avx512::Mask;
    __m512d v;
    PI_VECTOR_INLINE static Doubles splat(double x) { return {_mm512_set1_pd(x)}; }
    PI_VECTOR_INLINE static Doubles load(const double* from) { return {_mm512_loadu_pd(from)}; }
};

PI_VECTOR_INLINE void store(double* to, Doubles a)
{
    _mm512_storeu_pd(to, a.v);
}

PI_VECTOR_INLINE void store_last_lane(double* to, Doubles a)
{
    _mm_storeh_pd(to, _mm256_extractf128_pd(_mm512_maskz_extractf64x4_pd(all_lanes, a.v, 1), 1));
}

PI_VECTOR_INLINE Doubles mul_add(Doubles a, Doubles b, Doubles c)
{
    return {_mm512_fmadd_pd(a.v, b.v, c.v)};
}

PI_VECTOR_INLINE Doubles neg_mul_add(Doubles a, Doubles b, Doubles c)
{
    return {_mm512_fnmadd_pd(a.v, b.v, c.v)};
}

PI_VECTOR_INLINE Doubles add(Doubles a, Doubles b)
{
    return {_mm512_add_pd(a.v, b.v)};
}

PI_VECTOR_INLINE Doubles sub(Doubles a, Doubles b)
{
    return {_mm512_sub_pd(a.v, b.v)};
}

PI_VECTOR_INLINE Doubles mul(Doubles a, Doubles b)
{
    return {_mm512_mul_pd(a.v, b.v)};
}

PI_VECTOR_INLINE Doubles round_down(Doubles a)
{
    return {_mm512_maskz_roundscale_pd(all_lanes, a.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)};
}

PI_VECTOR_INLINE Doubles larger(Doubles a, Doubles b)
{
    return {_mm512_maskz_max_pd(all_lanes, a.v, b.v)};
}

PI_VECTOR_INLINE Mask at_least(Doubles a, Doubles b)
{
    return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_GE_OQ)};
}

PI_VECTOR_INLINE Mask below(Doubles a, Doubles b)
{
    return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)};
}

PI_VECTOR_INLINE Mask not_equal(Doubles a, Doubles b)
{
    return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_NEQ_OQ)};
}

PI_VECTOR_INLINE Mask both(Mask a, Mask b)
{
    return {static_cast<__mmask8>(a.v & b.v)};
}

// a where m is set, else b.
PI_VECTOR_INLINE Doubles select(Mask m, Doubles a, Doubles b)
{
    return {_mm512_mask_blend_pd(m.v, b.v, a.v)};
}

// [in7, a0, ..., a6]: one valignq of the pair, a above `in`.
PI_VECTOR_INLINE Doubles shift_up(Doubles a, Doubles in)
{
    return {_mm512_castsi512_pd(_mm512_maskz_alignr_epi64(all_lanes, _mm512_castpd_si512(a.v), _mm512_castpd_si512(in.v), 7))};
}

}  // namespace lanes_avx512

#endif

#endif
