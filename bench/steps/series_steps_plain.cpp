// The series' division step alone on the plain level of its vector layer, at
// four and eight lanes.
#include "lane_doubles_plain.h"
#include "series/lanes_generic.h"
#include "series_steps.h"
#include "vector_layer_end.h"

void register_series_steps_plain()
{
    register_series_steps<lanes_plain::Doubles<4>>("plain4");
    register_series_steps<lanes_plain::Doubles<8>>("plain8");
}
