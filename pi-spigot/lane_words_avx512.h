// The AVX-512 level of the spigot's vector layer: eight lanes of 64 bits to a
// vector, each operation one AVX-512F instruction, masks in mask registers.
// As with AVX2, the kernel's functions alone are compiled for the level, by
// their target attribute, and a run takes them only on a processor that runs
// the level (levels.h).
#ifndef PI_SPIGOT_LANE_WORDS_AVX512_H
#define PI_SPIGOT_LANE_WORDS_AVX512_H

#include "levels.h"

#if PI_LEVEL_AVX512

#include <immintrin.h>

#include <cstdint>

#include "spigot.h"
#include "vector_layer_begin.h"

#define PI_VECTOR_FUNCTION __attribute__((target("avx512f,avx2"))) inline
#define PI_VECTOR_INLINE __attribute__((target("avx512f,avx2"), always_inline)) inline
#define PI_VECTOR_UNROLL _Pragma("GCC unroll 16")

namespace words_avx512 {

// The mask of every lane. GCC 12 warns of the undefined vector that the
// unmasked forms of some intrinsics start from, as if it were used: their
// forms masked by this one are the same instructions.
constexpr __mmask8 all_lanes = 0xff;

struct Mask {
    __mmask8 v;
};

struct Words {
    static constexpr int width = 8;
    using Mask = words_avx512::Mask;
    __m512i v;
    PI_VECTOR_INLINE static Words splat(uint64_t x) { return {_mm512_set1_epi64(static_cast<long long>(x))}; }
    PI_VECTOR_INLINE static Words load(const uint64_t* from) { return {_mm512_loadu_si512(from)}; }
};

// x86-64 is little-endian: a reciprocal's multiplier, then its shift above.
PI_VECTOR_INLINE void load_reciprocals(Words& to, const RadixReciprocal* from)
{
    static_assert(sizeof(RadixReciprocal) == 8, "a reciprocal to a lane");
    to = {_mm512_loadu_si512(from)};
}

PI_VECTOR_INLINE void store(uint64_t* to, Words a)
{
    _mm512_storeu_si512(to, a.v);
}

PI_VECTOR_INLINE uint64_t last_lane(Words a)
{
    return static_cast<uint64_t>(_mm_extract_epi64(_mm512_maskz_extracti32x4_epi32(0xf, a.v, 3), 1));
}

PI_VECTOR_INLINE Words add(Words a, Words b)
{
    return {_mm512_add_epi64(a.v, b.v)};
}

PI_VECTOR_INLINE Words sub(Words a, Words b)
{
    return {_mm512_sub_epi64(a.v, b.v)};
}

PI_VECTOR_INLINE Words mul_low32(Words a, Words b)
{
    return {_mm512_maskz_mul_epu32(all_lanes, a.v, b.v)};
}

// vpsrlvq: 0 from a count of 64 on.
PI_VECTOR_INLINE Words shift_down(Words a, Words by)
{
    return {_mm512_maskz_srlv_epi64(all_lanes, a.v, by.v)};
}

PI_VECTOR_INLINE Words high_32(Words a)
{
    return {_mm512_maskz_srli_epi64(all_lanes, a.v, 32)};
}

PI_VECTOR_INLINE Words low_32(Words a)
{
    return {_mm512_maskz_and_epi64(all_lanes, a.v, _mm512_set1_epi64(0xffffffff))};
}

// The unsigned compare.
PI_VECTOR_INLINE Mask greater(Words a, Words b)
{
    return {_mm512_cmpgt_epu64_mask(a.v, b.v)};
}

PI_VECTOR_INLINE Mask both(Mask a, Mask b)
{
    return {static_cast<__mmask8>(a.v & b.v)};
}

PI_VECTOR_INLINE Words select(Mask m, Words a, Words b)
{
    return {_mm512_mask_blend_epi64(m.v, b.v, a.v)};
}

// [in7, a0, ..., a6]: one valignq of the pair, a above `in`.
PI_VECTOR_INLINE Words shift_up(Words a, Words in)
{
    return {_mm512_maskz_alignr_epi64(all_lanes, a.v, in.v, 7)};
}

}  // namespace words_avx512

#endif

#endif
