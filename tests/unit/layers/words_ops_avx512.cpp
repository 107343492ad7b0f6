// The ops of the AVX-512 layer of 64-bit lanes, where the build holds it.
#include "lane_words_avx512.h"

#if PI_LEVEL_AVX512

#include "words_ops.h"
#include "vector_layer_end.h"

void words_ops_avx512(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out)
{
    words_ops<words_avx512::Words>(a, b, r, out);
}

#endif
