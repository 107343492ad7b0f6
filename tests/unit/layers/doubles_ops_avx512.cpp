// The ops of the AVX-512 layer of doubles, where the build holds it.
#include "lane_doubles_avx512.h"

#if PI_LEVEL_AVX512

#include "doubles_ops.h"
#include "vector_layer_end.h"

void doubles_ops_avx512(const double* a, const double* b, const double* c, bool flag, double* out)
{
    doubles_ops<lanes_avx512::Doubles>(a, b, c, flag, out);
}

#endif
