// The operations of the lanes' layer of doubles, as the layer tests run them
// (doubles_ops.h), and each level's entry to them.
#ifndef PI_TESTS_UNIT_LAYERS_DOUBLES_OP_H
#define PI_TESTS_UNIT_LAYERS_DOUBLES_OP_H

enum DoublesOp {
    op_mul_add,
    op_neg_mul_add,
    op_add,
    op_sub,
    op_round_down,
    op_larger,
    op_at_least,
    op_below,
    op_not_equal,
    op_both,
    op_select,
    op_shift_up,
    op_mask_all,
    op_splat,
    doubles_op_count
};

// The doubles that the ops of a level of width lanes give: each op's lanes,
// then three of a row that store_last_lane wrote into.
constexpr int doubles_ops_out(int width)
{
    return doubles_op_count * width + 3;
}

// Each level's ops: the plain layer at 2, 4 and 8 lanes, AVX2, AVX-512 (on
// processors that run them) and NEON.
void doubles_ops_plain_2(const double* a, const double* b, const double* c, bool flag, double* out);
void doubles_ops_plain_4(const double* a, const double* b, const double* c, bool flag, double* out);
void doubles_ops_plain_8(const double* a, const double* b, const double* c, bool flag, double* out);
void doubles_ops_avx2(const double* a, const double* b, const double* c, bool flag, double* out);
void doubles_ops_avx512(const double* a, const double* b, const double* c, bool flag, double* out);
void doubles_ops_neon(const double* a, const double* b, const double* c, bool flag, double* out);

#endif
