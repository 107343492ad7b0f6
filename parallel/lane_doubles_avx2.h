// The AVX2 level of the vector layer of doubles, under both programs'
// kernels: four doubles to a vector, each operation one or two AVX2 and FMA
// instructions, so that one binary runs on every x86-64: the kernels'
// functions alone are compiled for AVX2 and FMA, by their target attribute,
// and a run takes them only on a processor that has both. The fused
// multiply-adds round once, as the kernels' proofs ask
// (pi-series/series/lanes_generic.h, pi-spigot/sweep_generic.h), and the
// others, the product among them, are exact on the kernels' integers.
//
// Local arrays are loaded and stored unaligned, since MinGW's GCC keeps the
// stack aligned to 16 bytes alone.
#ifndef PI_PARALLEL_LANE_DOUBLES_AVX2_H
#define PI_PARALLEL_LANE_DOUBLES_AVX2_H

#include "levels.h"

#if PI_LEVEL_AVX2

#include <immintrin.h>

#include "vector_layer_begin.h"

#define PI_VECTOR_FUNCTION __attribute__((target("avx2,fma"))) inline
#define PI_VECTOR_INLINE __attribute__((target("avx2,fma"), always_inline)) inline
#define PI_VECTOR_UNROLL _Pragma("GCC unroll 16")

namespace lanes_avx2 {

struct Mask {
    __m256d v;
    PI_VECTOR_INLINE static Mask all(bool b) { return {_mm256_castsi256_pd(_mm256_set1_epi64x(b ? -1 : 0))}; }
};

struct Doubles {
    static constexpr int width = 4;
    using Mask = lanes_avx2::Mask;
    __m256d v;
    PI_VECTOR_INLINE static Doubles splat(double x) { return {_mm256_set1_pd(x)}; }
    PI_VECTOR_INLINE static Doubles load(const double* from) { return {_mm256_loadu_pd(from)}; }
};

PI_VECTOR_INLINE void store(double* to, Doubles a)
{
    _mm256_storeu_pd(to, a.v);
}

PI_VECTOR_INLINE void store_last_lane(double* to, Doubles a)
{
    _mm_storeh_pd(to, _mm256_extractf128_pd(a.v, 1));
}

PI_VECTOR_INLINE Doubles mul_add(Doubles a, Doubles b, Doubles c)
{
    return {_mm256_fmadd_pd(a.v, b.v, c.v)};
}

PI_VECTOR_INLINE Doubles neg_mul_add(Doubles a, Doubles b, Doubles c)
{
    return {_mm256_fnmadd_pd(a.v, b.v, c.v)};
}

PI_VECTOR_INLINE Doubles add(Doubles a, Doubles b)
{
    return {_mm256_add_pd(a.v, b.v)};
}

PI_VECTOR_INLINE Doubles sub(Doubles a, Doubles b)
{
    return {_mm256_sub_pd(a.v, b.v)};
}

PI_VECTOR_INLINE Doubles mul(Doubles a, Doubles b)
{
    return {_mm256_mul_pd(a.v, b.v)};
}

PI_VECTOR_INLINE Doubles round_down(Doubles a)
{
    return {_mm256_floor_pd(a.v)};
}

PI_VECTOR_INLINE Doubles larger(Doubles a, Doubles b)
{
    return {_mm256_max_pd(a.v, b.v)};
}

PI_VECTOR_INLINE Mask at_least(Doubles a, Doubles b)
{
    return {_mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ)};
}

PI_VECTOR_INLINE Mask below(Doubles a, Doubles b)
{
    return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)};
}

PI_VECTOR_INLINE Mask not_equal(Doubles a, Doubles b)
{
    return {_mm256_cmp_pd(a.v, b.v, _CMP_NEQ_OQ)};
}

PI_VECTOR_INLINE Mask both(Mask a, Mask b)
{
    return {_mm256_and_pd(a.v, b.v)};
}

// a where m is set, else b: a mask of zero bits makes an and of it.
PI_VECTOR_INLINE Doubles select(Mask m, Doubles a, Doubles b)
{
    return {_mm256_blendv_pd(b.v, a.v, m.v)};
}

// [in3, a0, a1, a2]: a's last lane goes to `in`'s place, the lanes turn up.
PI_VECTOR_INLINE Doubles shift_up(Doubles a, Doubles in)
{
    return {_mm256_permute4x64_pd(_mm256_blend_pd(a.v, in.v, 8), 0x93)};
}

}  // namespace lanes_avx2

#endif

#endif
