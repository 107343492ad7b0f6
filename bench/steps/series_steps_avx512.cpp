// The series' division step alone on the AVX-512 level of its vector layer.
#include "levels.h"

#if PI_LEVEL_AVX512

#include "lane_doubles_avx512.h"
#include "series/lanes_generic.h"
#include "series_steps.h"
#include "vector_layer_end.h"

void register_series_steps_avx512()
{
    register_series_steps<lanes_avx512::Doubles>("avx512");
}

#endif
