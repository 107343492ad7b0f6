// The spigot's vector kernel on the NEON level of its vector layer.
#include "sweep_neon.h"

#if PI_LEVEL_NEON

#include "lane_doubles_neon.h"
#include "sweep_generic.h"
#include "vector_layer_end.h"

void sweep_block_neon(uint16_t* cells, const void* reciprocals, int first, int count, unsigned low,
                      unsigned high, uint64_t* accumulators)
{
    sweep_block_of<lanes_neon::Doubles, PI_SPIGOT_NEON_VECTORS>(cells, static_cast<const double*>(reciprocals), first,
                                                                count, low, high, accumulators);
}

#endif
