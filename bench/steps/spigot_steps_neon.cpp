// The spigot's cell step alone on the NEON level of its vector layer.
#include "levels.h"

#if PI_LEVEL_NEON

#include "lane_doubles_neon.h"
#include "sweep_generic.h"
#include "spigot_steps.h"
#include "vector_layer_end.h"

void register_spigot_steps_neon()
{
    register_spigot_steps<lanes_neon::Doubles>("neon");
}

#endif
