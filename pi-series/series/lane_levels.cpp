// The levels of the lanes' kernel: which of them run here, the fastest, and
// a block on each.
#include <cassert>

#include "parallel.h"
#include "series/lanes_avx2.h"
#include "series/lanes_avx512.h"
#include "series/lanes_block.h"
#include "series/lanes_neon.h"

// Two conditions must hold: the level's macro says that the build has its kernel, and the
// processor reports the instructions. Without the macro the answer is false and the processor is
// not asked.
bool lane_level_runs(LaneLevel level)
{
    switch (level) {
    case lane_level_avx2:
#if defined(PI_SERIES_LANES_AVX2)
        return processor_has_avx2_fma();
#else
        return false;
#endif
    case lane_level_avx512:
#if defined(PI_SERIES_LANES_AVX512)
        return processor_has_avx512f();
#else
        return false;
#endif
    case lane_level_neon:
#if defined(PI_SERIES_LANES_NEON)
        // No query of the processor: NEON on doubles belongs to the 64-bit ARM baseline.
        return true;
#else
        return false;
#endif
    }
    return false;
}

// Writes `level` only when it returns true; on false the caller's value stays as it was.
bool lane_fastest_level(LaneLevel& level)
{
    // The order is the preference, as the first that runs is taken: a processor with both x86
    // levels gets eight lanes, not four. A level left out here is never chosen.
    const LaneLevel fastest_first[] = {lane_level_avx512, lane_level_avx2, lane_level_neon};
    for (LaneLevel fastest : fastest_first) {
        if (lane_level_runs(fastest)) {
            level = fastest;
            return true;
        }
    }
    return false;
}

const char* lane_level_name(LaneLevel level)
{
    switch (level) {
    case lane_level_avx2: return "avx2";
    case lane_level_avx512: return "avx512";
    case lane_level_neon: return "neon";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

// A build without a level's kernel never runs it: there the parameters go
// unused.
void lanes_block(LaneLevel level, [[maybe_unused]] LaneState& state, [[maybe_unused]] const LaneRows& rows,
                 [[maybe_unused]] unsigned low, [[maybe_unused]] unsigned high, [[maybe_unused]] int live,
                 [[maybe_unused]] const bool* track, [[maybe_unused]] unsigned track_low)
{
    // Under NDEBUG this check is gone, and a level outside the build returns with state and rows
    // untouched.
    assert(lane_level_runs(level));
    switch (level) {
    case lane_level_avx2:
#if defined(PI_SERIES_LANES_AVX2)
        // Kept under the macro because the header declares the function only there.
        lanes_block_avx2(state, rows, low, high, live, track, track_low);
#endif
        return;
    case lane_level_avx512:
#if defined(PI_SERIES_LANES_AVX512)
        lanes_block_avx512(state, rows, low, high, live, track, track_low);
#endif
        return;
    case lane_level_neon:
#if defined(PI_SERIES_LANES_NEON)
        lanes_block_neon(state, rows, low, high, live, track, track_low);
#endif
        return;
    }
}
