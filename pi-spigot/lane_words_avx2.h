// The AVX2 level of the spigot's vector layer: four lanes of 64 bits to a
// vector, each operation one or two AVX2 instructions. The kernel's functions
// alone are compiled for AVX2, by their target attribute, so that one binary
// runs on every x86-64, and a run takes them only on a processor that runs
// the level (levels.h).
//
// Local arrays are loaded and stored unaligned, since MinGW's GCC keeps the
// stack aligned to 16 bytes alone.
#ifndef PI_SPIGOT_LANE_WORDS_AVX2_H
#define PI_SPIGOT_LANE_WORDS_AVX2_H

#include "levels.h"

#if PI_LEVEL_AVX2

#include <immintrin.h>

#include <cstdint>

#include "spigot.h"
#include "vector_layer_begin.h"

#define PI_VECTOR_FUNCTION __attribute__((target("avx2"))) inline
#define PI_VECTOR_INLINE __attribute__((target("avx2"), always_inline)) inline
#define PI_VECTOR_UNROLL _Pragma("GCC unroll 16")

namespace words_avx2 {

struct Mask {
    __m256i v;
};

struct Words {
    static constexpr int width = 4;
    using Mask = words_avx2::Mask;
    __m256i v;
    PI_VECTOR_INLINE static Words splat(uint64_t x) { return {_mm256_set1_epi64x(static_cast<long long>(x))}; }
    PI_VECTOR_INLINE static Words load(const uint64_t* from)
    {
        return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from))};
    }
};

// x86-64 is little-endian: a reciprocal's multiplier, then its shift above.
PI_VECTOR_INLINE void load_reciprocals(Words& to, const RadixReciprocal* from)
{
    static_assert(sizeof(RadixReciprocal) == 8, "a reciprocal to a lane");
    to = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from))};
}

PI_VECTOR_INLINE void store(uint64_t* to, Words a)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), a.v);
}

PI_VECTOR_INLINE uint64_t last_lane(Words a)
{
    return static_cast<uint64_t>(_mm256_extract_epi64(a.v, 3));
}

PI_VECTOR_INLINE Words add(Words a, Words b)
{
    return {_mm256_add_epi64(a.v, b.v)};
}

PI_VECTOR_INLINE Words sub(Words a, Words b)
{
    return {_mm256_sub_epi64(a.v, b.v)};
}

PI_VECTOR_INLINE Words mul_low32(Words a, Words b)
{
    return {_mm256_mul_epu32(a.v, b.v)};
}

// vpsrlvq: 0 from a count of 64 on.
PI_VECTOR_INLINE Words shift_down(Words a, Words by)
{
    return {_mm256_srlv_epi64(a.v, by.v)};
}

PI_VECTOR_INLINE Words high_32(Words a)
{
    return {_mm256_srli_epi64(a.v, 32)};
}

PI_VECTOR_INLINE Words low_32(Words a)
{
    return {_mm256_and_si256(a.v, _mm256_set1_epi64x(0xffffffff))};
}

// The signed compare, the same as the unsigned one below 2^63.
PI_VECTOR_INLINE Mask greater(Words a, Words b)
{
    return {_mm256_cmpgt_epi64(a.v, b.v)};
}

PI_VECTOR_INLINE Mask both(Mask a, Mask b)
{
    return {_mm256_and_si256(a.v, b.v)};
}

PI_VECTOR_INLINE Words select(Mask m, Words a, Words b)
{
    return {_mm256_blendv_epi8(b.v, a.v, m.v)};
}

// [in3, a0, a1, a2]: both turned a lane up, so that a vector's turn, when
// the next vector takes it in too, is made once.
PI_VECTOR_INLINE Words shift_up(Words a, Words in)
{
    return {_mm256_blend_epi32(_mm256_permute4x64_epi64(a.v, _MM_SHUFFLE(2, 1, 0, 3)),
                               _mm256_permute4x64_epi64(in.v, _MM_SHUFFLE(2, 1, 0, 3)), 0x03)};
}

}  // namespace words_avx2

#endif

#endif
