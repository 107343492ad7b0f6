// The spigot's layer of 64-bit lanes, op by op: each level that runs here
// against the plain layer at its width, on lanes of every size, shift counts
// past 64 among them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "words_op.h"

namespace {

struct LayerCase {
    Level level;
    int width;
    WordsOps ops;
    WordsOps plain;
};

// The levels that this build holds the layer of.
std::vector<LayerCase> layer_cases()
{
    // Each level's ops at its level's place; the plain level has none.
    WordsLevelOps level_ops[level_count] = {};
    level_ops[level_avx512] = words_level_ops<level_avx512>;
    level_ops[level_avx2] = words_level_ops<level_avx2>;
    level_ops[level_neon] = words_level_ops<level_neon>;
    std::vector<LayerCase> cases;
    for (const LevelEntry& entry : level_table)
        if (const WordsLevelOps& ops = level_ops[entry.level]; ops.ops != nullptr)
            cases.push_back({entry.level, ops.width, ops.ops, ops.plain});
    return cases;
}

// A lane of some size: all 64 bits, 32, 16, or an edge of one of them.
uint64_t some_lane(std::mt19937_64& random)
{
    switch (random() % 5) {
    case 0: return random();
    case 1: return random() & 0xffffffff;
    case 2: return random() & 0xffff;
    // A shift of 16 gives 65536 here and 65535 in the default case; a shift of 0 gives 1 and 0.
    case 3: return uint64_t{1} << (random() % 64);
    default: return (uint64_t{1} << (random() % 64)) - 1;
    }
}

class WordsLayer : public testing::TestWithParam<LayerCase> {};

TEST_P(WordsLayer, GivesThePlainLayersLanesOpByOp)
{
    const LayerCase& c = GetParam();
    if (!level_runs(c.level))
        GTEST_SKIP() << "the processor does not run " << level_table[c.level].name << " ("
                     << level_table[c.level].features << ")";
    std::mt19937_64 random(2026);
    const int out_count = words_ops_out(c.width);
    for (int round = 0; round < 20000; ++round) {
        std::vector<uint64_t> a(c.width), b(c.width);
        std::vector<RadixReciprocal> r(c.width);
        for (int l = 0; l < c.width; ++l) {
            a[l] = some_lane(random);
            b[l] = random() % 4 == 0 ? a[l] : some_lane(random);
            r[l] = {static_cast<uint32_t>(random()), static_cast<uint32_t>(random())};
        }
        std::vector<uint64_t> got(out_count), expected(out_count);
        c.ops(a.data(), b.data(), r.data(), got.data());
        c.plain(a.data(), b.data(), r.data(), expected.data());
        for (int i = 0; i < out_count; ++i)
            ASSERT_EQ(got[i], expected[i]) << "op " << i / c.width << ", lane " << i % c.width;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, WordsLayer, testing::ValuesIn(layer_cases()),
                         [](const testing::TestParamInfo<LayerCase>& p) {
                             return std::string(level_table[p.param.level].name);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WordsLayer);

}  // namespace
