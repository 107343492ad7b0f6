// The ops of the AVX2 layer of doubles, where the build holds it.
#include "lane_doubles_avx2.h"

#if PI_LEVEL_AVX2

#include "doubles_ops.h"
#include "vector_layer_end.h"

void doubles_ops_avx2(const double* a, const double* b, const double* c, bool flag, double* out)
{
    doubles_ops<lanes_avx2::Doubles>(a, b, c, flag, out);
}

#endif
