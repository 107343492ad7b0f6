// The levels of the programs' kernels, one table for both, fastest first:
// each level with what it needs of the processor and whether this build
// holds it. A program holds an array of its kernels by level, with none
// where it has no kernel of the level or the build does not hold it, and a
// run takes the first level of the table that the program holds a kernel
// for and the processor runs: one binary serves every processor of its
// architecture. The plain level, in standard C++, runs on every processor.
// Every level gives the same bytes.
#ifndef PI_PARALLEL_LEVELS_H
#define PI_PARALLEL_LEVELS_H

// Which levels this build holds, each 1 or 0, said here alone: a level's
// files test these. x86-64's AVX-512 and AVX2 with GCC or Clang, which
// compile a level's functions alone for its instructions by their target
// attribute, so that the rest of a program stays on the x86-64 baseline and a
// run asks the processor whether it has them; 64-bit ARM's NEON, part of its
// base architecture, which every such processor runs. The portable build
// holds none of them.
#if !defined(PI_PORTABLE_ARITHMETIC) && defined(__x86_64__) && defined(__GNUC__)
#define PI_LEVEL_AVX512 1
#define PI_LEVEL_AVX2 1
#else
#define PI_LEVEL_AVX512 0
#define PI_LEVEL_AVX2 0
#endif
#if !defined(PI_PORTABLE_ARITHMETIC) && defined(__aarch64__) && defined(__GNUC__)
#define PI_LEVEL_NEON 1
#else
#define PI_LEVEL_NEON 0
#endif

enum Level {
    level_avx512,
    level_avx2,
    level_neon,
    level_plain,
    level_count
};

// What a level may need of the processor beyond its architecture's baseline,
// asked at run time: a bit each.
enum LevelFeature : unsigned {
    feature_avx2 = 1,
    feature_fma = 2,
    feature_avx512f = 4,
};

struct LevelEntry {
    Level level;
    const char* name;      // as the benchmarks and tests show it
    const char* features;  // what it needs, for people
    unsigned needs;        // the LevelFeature bits that the processor must have
    bool held;             // whether this build holds it
};

// A row for each level, at its level's place.
inline constexpr LevelEntry level_table[level_count] = {
    {level_avx512, "avx512", "AVX-512F, AVX2, FMA", feature_avx512f | feature_avx2 | feature_fma, PI_LEVEL_AVX512 != 0},
    {level_avx2, "avx2", "AVX2, FMA", feature_avx2 | feature_fma, PI_LEVEL_AVX2 != 0},
    {level_neon, "neon", "NEON", 0, PI_LEVEL_NEON != 0},
    {level_plain, "plain", "standard C++", 0, true},
};

// Whether this build holds the level and the processor runs it. It does not
// change during a run: a program asks at its start.
bool level_runs(Level level);

#endif
