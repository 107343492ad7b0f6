// The series' division step alone on the NEON level of its vector layer.
#include "levels.h"

#if PI_LEVEL_NEON

#include "lane_doubles_neon.h"
#include "series/lanes_generic.h"
#include "series_steps.h"
#include "vector_layer_end.h"

void register_series_steps_neon()
{
    register_series_steps<lanes_neon::Doubles>("neon");
}

#endif
