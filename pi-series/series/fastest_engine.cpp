// Whether the program takes the lanes: on the fastest level that runs here.
// In a file of its own, so that a baseline build can link one that says no in
// its place.
#include "series/lanes.h"

bool series_takes_lanes(Level& level)
{
    for (const LevelEntry& entry : level_table) {
        if (lanes_level_runs(entry.level)) {
            level = entry.level;
            return true;
        }
    }
    return false;
}
