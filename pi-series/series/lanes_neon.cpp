// The lanes' kernel on the NEON level of the vector layer.
#include "series/lanes_neon.h"

#if PI_LEVEL_NEON

#include "lane_doubles_neon.h"
#include "series/lanes_generic.h"
#include "vector_layer_end.h"

void lanes_block_neon(LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                      const LaneTracking& tracking)
{
    lanes_block_of<lanes_neon::Doubles, PI_SERIES_LANE_NEON_STRIP_VECTORS_MANY_TERMS,
                   PI_SERIES_LANE_NEON_STRIP_VECTORS_FEW_TERMS>(state, rows, low, high, live, tracking);
}

#endif
