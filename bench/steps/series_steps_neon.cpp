// The series' division step alone on the NEON level of its vector layer.
#include "series/lanes_neon.h"

#if defined(PI_SERIES_LANES_NEON)

#include "series/lane_doubles_neon.h"
#include "series/lanes_generic.h"
#include "series_steps.h"

void register_series_steps_neon()
{
    register_series_steps<lanes_neon::Doubles>("neon");
}

#endif
