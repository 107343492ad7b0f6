// The table of levels held to its shape, and whether the processor runs a
// level: glibc's answers, or the compiler's, of what it offers.
#include "levels.h"

#include "thread_platform.h"

namespace {

// The table's rows stand at their levels' places, and the last level runs on
// every processor: a run finds a level that it can take.
constexpr bool rows_in_place()
{
    for (int l = 0; l < level_count; ++l)
        if (level_table[l].level != l)
            return false;
    return true;
}
static_assert(rows_in_place(), "each row of the levels' table at its level's place");
static_assert(level_table[level_plain].held && level_table[level_plain].needs == 0 && level_plain == level_count - 1,
              "the plain level last, in every build, on every processor");

// The LevelFeature bits of what the processor runs.
unsigned processor_features()
{
    return (thread_platform::has_avx2() ? feature_avx2 : 0u) | (thread_platform::has_fma() ? feature_fma : 0u) |
           (thread_platform::has_avx512f() ? feature_avx512f : 0u);
}

}  // namespace

bool level_runs(Level level)
{
    const LevelEntry& entry = level_table[level];
    return entry.held && (processor_features() & entry.needs) == entry.needs;
}
