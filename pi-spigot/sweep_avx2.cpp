// The spigot's vector kernel on the AVX2 level of its vector layer.
#include "sweep_avx2.h"

#if PI_LEVEL_AVX2

#include "lane_doubles_avx2.h"
#include "sweep_generic.h"
#include "vector_layer_end.h"

void sweep_block_avx2(uint16_t* cells, const void* reciprocals, int first, int count, unsigned low,
                      unsigned high, uint64_t* accumulators)
{
    sweep_block_of<lanes_avx2::Doubles, PI_SPIGOT_AVX2_VECTORS>(cells, static_cast<const double*>(reciprocals), first,
                                                                count, low, high, accumulators);
}

#endif
