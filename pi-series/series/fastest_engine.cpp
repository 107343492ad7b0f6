// Whether the program takes the lanes: wherever they run. In a file of its
// own, so that a baseline build can link one that says no in its place.
#include "series/lanes.h"

bool series_takes_lanes()
{
    return lanes_run_here();
}
