// The spigot's vector kernel on the AVX-512 level of its vector layer.
#include "sweep_avx512.h"

#if PI_LEVEL_AVX512

#include "lane_words_avx512.h"
#include "sweep_generic.h"
#include "vector_layer_end.h"

void sweep_block_avx512(uint16_t* cells, const RadixReciprocal* reciprocals, int first, int count, unsigned low,
                        unsigned high, uint32_t* accumulators)
{
    sweep_block_of<words_avx512::Words, PI_SPIGOT_AVX512_VECTORS>(cells, reciprocals, first, count, low, high,
                                                                  accumulators);
}

#endif
