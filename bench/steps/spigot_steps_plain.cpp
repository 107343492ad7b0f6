// The spigot's cell step alone on the plain level of its vector layer, at
// four and eight lanes.
#include "lane_doubles_plain.h"
#include "sweep_generic.h"
#include "spigot_steps.h"
#include "vector_layer_end.h"

void register_spigot_steps_plain()
{
    register_spigot_steps<lanes_plain::Doubles<4>>("plain4");
    register_spigot_steps<lanes_plain::Doubles<8>>("plain8");
}
