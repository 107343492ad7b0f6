// Every operation of the spigot's layer of 64-bit lanes on the lanes a and b,
// written once for any level: the level's file includes its layer, then this,
// and makes words_ops<W> its entry. The results, W::width lanes each, go to
// out in the order of WordsOp; a mask as 1 or 0 in each lane.
#ifndef PI_TESTS_UNIT_LAYERS_WORDS_OPS_H
#define PI_TESTS_UNIT_LAYERS_WORDS_OPS_H

#include <cstdint>

#include "words_op.h"

template <class W>
PI_VECTOR_INLINE W as_lanes(typename W::Mask m)
{
    return select(m, W::splat(1), W::splat(0));
}

template <class W>
PI_VECTOR_FUNCTION void words_ops(const uint64_t* a_lanes, const uint64_t* b_lanes, const RadixReciprocal* r,
                                  uint64_t* out)
{
    const W a = W::load(a_lanes), b = W::load(b_lanes);
    // The compare is asked of lanes below 2^63 alone.
    const W a_low = shift_down(a, W::splat(1)), b_low = shift_down(b, W::splat(1));
    W results[words_op_count];
    results[op_add] = add(a, b);
    results[op_sub] = sub(a, b);
    results[op_mul_low32] = mul_low32(a, b);
    results[op_shift_down] = shift_down(a, low_32(shift_down(b, W::splat(57))));
    results[op_high_32] = high_32(a);
    results[op_low_32] = low_32(a);
    results[op_greater] = as_lanes<W>(greater(a_low, b_low));
    results[op_both] = as_lanes<W>(both(greater(a_low, b_low), greater(low_32(a), low_32(b))));
    results[op_select] = select(greater(a_low, b_low), a, b);
    results[op_shift_up] = shift_up(a, b);
    results[op_splat] = W::splat(b_lanes[0]);
    load_reciprocals(results[op_load_reciprocals], r);
    for (int op = 0; op < words_op_count; ++op)
        store(out + op * W::width, results[op]);
    out[words_op_count * W::width] = last_lane(a);
}

#endif
