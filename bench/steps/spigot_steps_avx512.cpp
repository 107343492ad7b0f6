// The spigot's cell step alone on the AVX-512 level of its vector layer.
#include "levels.h"

#if PI_LEVEL_AVX512

#include "lane_doubles_avx512.h"
#include "sweep_generic.h"
#include "spigot_steps.h"
#include "vector_layer_end.h"

void register_spigot_steps_avx512()
{
    register_spigot_steps<lanes_avx512::Doubles>("avx512");
}

#endif
