// The ops of the NEON layer of 64-bit lanes, where the build holds it.
#include "lane_words_neon.h"

#if PI_LEVEL_NEON

#include "words_ops.h"
#include "vector_layer_end.h"

void words_ops_neon(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out)
{
    words_ops<words_neon::Words>(a, b, r, out);
}

#endif
