// The spigot's vector kernel on the AVX-512 level of its vector layer.
#include "sweep_avx512.h"

#if PI_LEVEL_AVX512

#include "lane_doubles_avx512.h"
#include "sweep_generic.h"
#include "vector_layer_end.h"

void sweep_block_avx512(uint16_t* cells, const void* reciprocals, int first, int count, unsigned low,
                        unsigned high, uint64_t* accumulators)
{
    const double* doubles = static_cast<const double*>(reciprocals);
    sweep_block_of<lanes_avx512::Doubles, PI_SPIGOT_AVX512_VECTORS>(cells, doubles, first, count, low, high,
                                                                    accumulators);
}

#endif
