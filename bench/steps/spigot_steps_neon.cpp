// The spigot's cell step alone on the NEON level of its vector layer.
#include "sweep_neon.h"

#if defined(PI_SPIGOT_NEON)

#include "lane_words_neon.h"
#include "sweep_generic.h"
#include "spigot_steps.h"

void register_spigot_steps_neon()
{
    register_spigot_steps<words_neon::Words>("neon");
}

#endif
