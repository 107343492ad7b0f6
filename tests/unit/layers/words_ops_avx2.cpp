// The ops of the AVX2 layer of 64-bit lanes, where the build holds it.
#include "lane_words_avx2.h"

#if PI_LEVEL_AVX2

#include "words_ops.h"
#include "vector_layer_end.h"

void words_ops_avx2(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out)
{
    words_ops<words_avx2::Words>(a, b, r, out);
}

#endif
