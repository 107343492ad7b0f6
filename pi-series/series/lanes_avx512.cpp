// The lanes' kernel on the AVX-512 level of the vector layer.
#include "series/lanes_avx512.h"

#if PI_LEVEL_AVX512

#include "lane_doubles_avx512.h"
#include "series/lanes_generic.h"
#include "vector_layer_end.h"

void lanes_block_avx512(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                        const LaneTracking& tracking)
{
    lanes_block_of<lanes_avx512::Doubles, PI_SERIES_LANE_AVX512_STRIP_VECTORS_MANY_TERMS,
                   PI_SERIES_LANE_AVX512_STRIP_VECTORS_FEW_TERMS>(state, rows, low, high, live, tracking);
}

#endif
