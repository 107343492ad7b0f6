// Every operation of the lanes' layer of doubles on the lanes a, b and c,
// written once for any level: the level's file includes its layer, then this,
// and makes doubles_ops<D> its entry. The results, D::width lanes each, go to
// out in the order of DoublesOp; a mask as 1 or 0 in each lane.
#ifndef PI_TESTS_UNIT_LAYERS_DOUBLES_OPS_H
#define PI_TESTS_UNIT_LAYERS_DOUBLES_OPS_H

#include "doubles_op.h"

// A mask as 1 or 0 in each lane.
template <class D>
PI_VECTOR_INLINE D as_lanes(typename D::Mask m)
{
    return select(m, D::splat(1.0), D::splat(0.0));
}

template <class D>
PI_VECTOR_FUNCTION void doubles_ops(const double* a_lanes, const double* b_lanes, const double* c_lanes, bool flag,
                                    double* out)
{
    const D a = D::load(a_lanes), b = D::load(b_lanes), c = D::load(c_lanes);
    D results[doubles_op_count];
    results[op_mul_add] = mul_add(a, b, c);
    results[op_neg_mul_add] = neg_mul_add(a, b, c);
    results[op_add] = add(a, b);
    results[op_sub] = sub(a, b);
    results[op_mul] = mul(a, b);
    results[op_round_down] = round_down(a);
    results[op_larger] = larger(a, b);
    results[op_at_least] = as_lanes<D>(at_least(a, b));
    results[op_below] = as_lanes<D>(below(a, b));
    results[op_not_equal] = as_lanes<D>(not_equal(a, b));
    results[op_both] = as_lanes<D>(both(at_least(a, b), below(a, c)));
    results[op_select] = select(below(a, c), a, b);
    results[op_shift_up] = shift_up(a, b);
    results[op_mask_all] = as_lanes<D>(D::Mask::all(flag));
    results[op_splat] = D::splat(c_lanes[0]);
    for (int op = 0; op < doubles_op_count; ++op)
        store(out + op * D::width, results[op]);
    // The last lane alone, into a row of its own.
    double row[D::width + 1];
    for (double& r : row)
        r = -7.0;
    store_last_lane(row + 1, a);
    out[doubles_op_count * D::width] = row[0];
    out[doubles_op_count * D::width + 1] = row[1];
    out[doubles_op_count * D::width + 2] = row[2];
}

#endif
