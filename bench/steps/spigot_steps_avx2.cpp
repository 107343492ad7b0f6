// The spigot's cell step alone on the AVX2 level of its vector layer.
#include "levels.h"

#if PI_LEVEL_AVX2

#include "lane_doubles_avx2.h"
#include "sweep_generic.h"
#include "spigot_steps.h"
#include "vector_layer_end.h"

void register_spigot_steps_avx2()
{
    register_spigot_steps<lanes_avx2::Doubles>("avx2");
}

#endif
