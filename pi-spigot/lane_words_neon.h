// The NEON level of the spigot's vector layer: two lanes of 64 bits to a
// vector, each operation one to three NEON instructions of 64-bit ARM, where
// every processor has them.
#ifndef PI_SPIGOT_LANE_WORDS_NEON_H
#define PI_SPIGOT_LANE_WORDS_NEON_H

#include "levels.h"

#if PI_LEVEL_NEON

#include <arm_neon.h>

#include <cstdint>

#include "spigot.h"
#include "vector_layer_begin.h"

#define PI_VECTOR_FUNCTION inline
#define PI_VECTOR_INLINE __attribute__((always_inline)) inline
#define PI_VECTOR_UNROLL _Pragma("GCC unroll 16")

namespace words_neon {

struct Mask {
    uint64x2_t v;
};

struct Words {
    static constexpr int width = 2;
    using Mask = words_neon::Mask;
    uint64x2_t v;
    PI_VECTOR_INLINE static Words splat(uint64_t x) { return {vdupq_n_u64(x)}; }
    PI_VECTOR_INLINE static Words load(const uint64_t* from) { return {vld1q_u64(from)}; }
};

// Each lane the multiplier of its reciprocal, the shift above it: the pairs
// of 32-bit words loaded apart, whatever the byte order.
PI_VECTOR_INLINE void load_reciprocals(Words& to, const RadixReciprocal* from)
{
    static_assert(sizeof(RadixReciprocal) == 8, "a reciprocal to a lane");
    const uint32x2x2_t pairs = vld2_u32(&from->multiplier);
    to = {vorrq_u64(vmovl_u32(pairs.val[0]), vshlq_n_u64(vmovl_u32(pairs.val[1]), 32))};
}

PI_VECTOR_INLINE void store(uint64_t* to, Words a)
{
    vst1q_u64(to, a.v);
}

PI_VECTOR_INLINE uint64_t last_lane(Words a)
{
    return vgetq_lane_u64(a.v, 1);
}

PI_VECTOR_INLINE Words add(Words a, Words b)
{
    return {vaddq_u64(a.v, b.v)};
}

PI_VECTOR_INLINE Words sub(Words a, Words b)
{
    return {vsubq_u64(a.v, b.v)};
}

// The low halves narrowed, then multiplied into 64 bits.
PI_VECTOR_INLINE Words mul_low32(Words a, Words b)
{
    return {vmull_u32(vmovn_u64(a.v), vmovn_u64(b.v))};
}

// A shift left by the negated count: 0 from 64 on, as far as the count's
// low byte goes, which the kernel's counts (below 128) fit.
PI_VECTOR_INLINE Words shift_down(Words a, Words by)
{
    return {vshlq_u64(a.v, vnegq_s64(vreinterpretq_s64_u64(by.v)))};
}

PI_VECTOR_INLINE Words high_32(Words a)
{
    return {vshrq_n_u64(a.v, 32)};
}

PI_VECTOR_INLINE Words low_32(Words a)
{
    return {vandq_u64(a.v, vdupq_n_u64(0xffffffff))};
}

PI_VECTOR_INLINE Mask greater(Words a, Words b)
{
    return {vcgtq_u64(a.v, b.v)};
}

PI_VECTOR_INLINE Mask both(Mask a, Mask b)
{
    return {vandq_u64(a.v, b.v)};
}

PI_VECTOR_INLINE Words select(Mask m, Words a, Words b)
{
    return {vbslq_u64(m.v, a.v, b.v)};
}

// [in1, a0]: one ext of the pair.
PI_VECTOR_INLINE Words shift_up(Words a, Words in)
{
    return {vextq_u64(in.v, a.v, 1)};
}

}  // namespace words_neon

#endif

#endif
