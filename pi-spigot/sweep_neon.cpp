// The spigot's vector kernel on the NEON level of its vector layer.
#include "sweep_neon.h"

#if PI_LEVEL_NEON

#include "lane_words_neon.h"
#include "sweep_generic.h"
#include "vector_layer_end.h"

void sweep_block_neon(uint16_t* cells, const RadixReciprocal* reciprocals, int first, int count, unsigned low,
                      unsigned high, uint32_t* accumulators)
{
    sweep_block_of<words_neon::Words, PI_SPIGOT_NEON_VECTORS>(cells, reciprocals, first, count, low, high,
                                                              accumulators);
}

#endif
