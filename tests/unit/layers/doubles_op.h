// The operations of the lanes' layer of doubles, as the layer tests run them
// (doubles_ops.h), and each level's entry to them.
#ifndef PI_TESTS_UNIT_LAYERS_DOUBLES_OP_H
#define PI_TESTS_UNIT_LAYERS_DOUBLES_OP_H

#include "levels.h"

enum DoublesOp {
    op_mul_add,
    op_neg_mul_add,
    op_add,
    op_sub,
    op_mul,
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

using DoublesOps = void (*)(const double* a, const double* b, const double* c, bool flag, double* out);

// The plain layer's ops at 2, 4 and 8 lanes.
void doubles_ops_plain_2(const double* a, const double* b, const double* c, bool flag, double* out);
void doubles_ops_plain_4(const double* a, const double* b, const double* c, bool flag, double* out);
void doubles_ops_plain_8(const double* a, const double* b, const double* c, bool flag, double* out);

// A level's ops, and the plain layer's at its width.
struct DoublesLevelOps {
    DoublesOps ops;
    DoublesOps plain;
    int width;
};

// A level's where this build holds it, else none; the plain level has none,
// since its layer is what the others are held to.
template <Level level>
inline constexpr DoublesLevelOps doubles_level_ops = {nullptr, nullptr, 0};

#if PI_LEVEL_AVX2
void doubles_ops_avx2(const double* a, const double* b, const double* c, bool flag, double* out);
template <>
inline constexpr DoublesLevelOps doubles_level_ops<level_avx2> = {doubles_ops_avx2, doubles_ops_plain_4, 4};
#endif
#if PI_LEVEL_AVX512
void doubles_ops_avx512(const double* a, const double* b, const double* c, bool flag, double* out);
template <>
inline constexpr DoublesLevelOps doubles_level_ops<level_avx512> = {doubles_ops_avx512, doubles_ops_plain_8, 8};
#endif
#if PI_LEVEL_NEON
void doubles_ops_neon(const double* a, const double* b, const double* c, bool flag, double* out);
template <>
inline constexpr DoublesLevelOps doubles_level_ops<level_neon> = {doubles_ops_neon, doubles_ops_plain_2, 2};
#endif

#endif
