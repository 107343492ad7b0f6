// The ops of the plain layer of doubles, at 2, 4 and 8 lanes.
#include "lane_doubles_plain.h"

#include "doubles_ops.h"
#include "vector_layer_end.h"

// Paired with the NEON level; out must have room for 15 * 2 + 3 = 33 doubles.
void doubles_ops_plain_2(const double* a, const double* b, const double* c, bool flag, double* out)
{
    doubles_ops<lanes_plain::Doubles<2>>(a, b, c, flag, out);
}

// Paired with AVX2, so out takes 15 * 4 + 3 = 63 doubles.
void doubles_ops_plain_4(const double* a, const double* b, const double* c, bool flag, double* out)
{
    doubles_ops<lanes_plain::Doubles<4>>(a, b, c, flag, out);
}

// Paired with AVX-512: 15 * 8 + 3 = 123 doubles, the row's three from out[120].
void doubles_ops_plain_8(const double* a, const double* b, const double* c, bool flag, double* out)
{
    doubles_ops<lanes_plain::Doubles<8>>(a, b, c, flag, out);
}
