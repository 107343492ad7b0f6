// The series' division step alone on the AVX2 level of its vector layer.
#include "levels.h"

#if PI_LEVEL_AVX2

#include "lane_doubles_avx2.h"
#include "series/lanes_generic.h"
#include "series_steps.h"
#include "vector_layer_end.h"

void register_series_steps_avx2()
{
    register_series_steps<lanes_avx2::Doubles>("avx2");
}

#endif
