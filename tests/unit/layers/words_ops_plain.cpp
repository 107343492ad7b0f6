// The ops of the plain layer of 64-bit lanes, at 2, 4 and 8 lanes.
#include "lane_words_plain.h"

#include "words_ops.h"
#include "vector_layer_end.h"

void words_ops_plain_2(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out)
{
    words_ops<words_plain::Words<2>>(a, b, r, out);
}

void words_ops_plain_4(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out)
{
    words_ops<words_plain::Words<4>>(a, b, r, out);
}

void words_ops_plain_8(const uint64_t* a, const uint64_t* b, const RadixReciprocal* r, uint64_t* out)
{
    words_ops<words_plain::Words<8>>(a, b, r, out);
}
