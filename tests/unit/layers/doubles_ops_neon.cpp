// The ops of the NEON layer of doubles, where the build holds it.
#include "lane_doubles_neon.h"

#if PI_LEVEL_NEON

#include "doubles_ops.h"
#include "vector_layer_end.h"

void doubles_ops_neon(const double* a, const double* b, const double* c, bool flag, double* out)
{
    doubles_ops<lanes_neon::Doubles>(a, b, c, flag, out);
}

#endif
