// The choice of the kernel, in a file of its own so that a benchmark build of
// the program can link one that takes a slower kernel in its place.
#include "spigot.h"

Level spigot_fastest_level()
{
    for (const LevelEntry& entry : level_table)
        if (spigot_level_runs(entry.level))
            return entry.level;
    return level_plain;  // the last of them, which runs on every processor
}
