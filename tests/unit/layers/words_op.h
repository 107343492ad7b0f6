// The operations of the spigot's layer of 64-bit lanes, as the layer tests
// run them (words_ops.h), and each level's entry to them.
#ifndef PI_TESTS_UNIT_LAYERS_WORDS_OP_H
#define PI_TESTS_UNIT_LAYERS_WORDS_OP_H

#include <cstdint>

#include "levels.h"
#include "spigot.h"

enum WordsOp {
    op_add,
    op_sub,
    op_mul_low32,
    op_shift_down,
    op_high_32,
    op_low_32,
    op_greater,
    op_both,
    op_select,
    op_shift_up,
    op_splat,
    op_load_reciprocals,
    words_op_count
};

// The lanes that the ops of a level of width lanes give: each op's lanes,
// then the last lane alone.
constexpr int words_ops_out(int width)
{
    return words_op_count * width + 1;
}

using WordsOps = void (*)(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out);

// The plain layer's ops on lanes a and b and width reciprocals, at 2, 4 and 8 lanes.
void words_ops_plain_2(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out);
void words_ops_plain_4(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out);
void words_ops_plain_8(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out);

// A level's ops, and the plain layer's at its width.
struct WordsLevelOps {
    WordsOps ops;
    WordsOps plain;
    int width;
};

// A level's where this build holds it, else none; the plain level has none,
// since its layer is what the others are held to.
template <Level level>
inline constexpr WordsLevelOps words_level_ops = {nullptr, nullptr, 0};

#if PI_LEVEL_AVX2
void words_ops_avx2(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out);
template <>
inline constexpr WordsLevelOps words_level_ops<level_avx2> = {words_ops_avx2, words_ops_plain_4, 4};
#endif
#if PI_LEVEL_AVX512
void words_ops_avx512(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out);
template <>
inline constexpr WordsLevelOps words_level_ops<level_avx512> = {words_ops_avx512, words_ops_plain_8, 8};
#endif
#if PI_LEVEL_NEON
void words_ops_neon(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out);
template <>
inline constexpr WordsLevelOps words_level_ops<level_neon> = {words_ops_neon, words_ops_plain_2, 2};
#endif

#endif
