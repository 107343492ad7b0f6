// The lanes' layer of doubles, op by op: each level that runs here against
// the plain layer at its width, to the bit, on the kernel's integers and on
// doubles of every kind, where the fused multiply-adds show their one
// rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "doubles_op.h"

namespace {

struct LayerCase {
    Level level;
    int width;
    DoublesOps ops;
    DoublesOps plain;
};

// The levels that this build holds the layer of.
std::vector<LayerCase> layer_cases()
{
    // Each level's ops at its level's place; the plain level has none.
    DoublesLevelOps level_ops[level_count] = {};
    level_ops[level_avx512] = doubles_level_ops<level_avx512>;
    level_ops[level_avx2] = doubles_level_ops<level_avx2>;
    level_ops[level_neon] = doubles_level_ops<level_neon>;
    std::vector<LayerCase> cases;
    for (const LevelEntry& entry : level_table)
        if (const DoublesLevelOps& ops = level_ops[entry.level]; ops.ops != nullptr)
            cases.push_back({entry.level, ops.width, ops.ops, ops.plain});
    return cases;
}

// A double of the kinds the kernel meets and some it does not: integers up
// to 2^53 of either sign, reciprocals, halves, fractions and 0 of both signs.
double some_double(std::mt19937_64& random)
{
    switch (random() % 6) {
    case 0: return static_cast<double>(random() % (uint64_t{1} << 53));
    case 1: return -static_cast<double>(random() % (uint64_t{1} << 33));
    case 2: return 1.0 / static_cast<double>(1 + random() % 200000);
    case 3: return static_cast<double>(random() % 1000) - 500.5;
    case 4: return random() % 2 == 0 ? 0.0 : -0.0;
    default: return std::ldexp(static_cast<double>(random() % (uint64_t{1} << 52)), static_cast<int>(random() % 80) - 60);
    }
}

class DoublesLayer : public testing::TestWithParam<LayerCase> {};

TEST_P(DoublesLayer, GivesThePlainLayersBitsOpByOp)
{
    const LayerCase& c = GetParam();
    if (!level_runs(c.level))
        GTEST_SKIP() << "the processor does not run " << level_table[c.level].name << " ("
                     << level_table[c.level].features << ")";
    std::mt19937_64 random(2026);
    const int out_count = doubles_ops_out(c.width);
    for (int round = 0; round < 20000; ++round) {
        std::vector<double> a(c.width), b(c.width), d(c.width);
        for (int l = 0; l < c.width; ++l) {
            a[l] = some_double(random);
            b[l] = random() % 4 == 0 ? a[l] : some_double(random);
            d[l] = some_double(random);
        }
        // The kernel's division step: n, 1/d, 2^-18.
        if (round % 3 == 0)
            for (int l = 0; l < c.width; ++l)
                b[l] = 1.0 / static_cast<double>(1 + 2 * (random() % 87381)), d[l] = 0x1p-18;
        const bool flag = random() % 2 == 0;
        std::vector<double> got(out_count), expected(out_count);
        c.ops(a.data(), b.data(), d.data(), flag, got.data());
        c.plain(a.data(), b.data(), d.data(), flag, expected.data());
        for (int i = 0; i < out_count; ++i)
            ASSERT_EQ(std::memcmp(&got[i], &expected[i], sizeof(double)), 0)
                << "op " << i / c.width << ", lane " << i % c.width << ": " << got[i] << " against " << expected[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DoublesLayer, testing::ValuesIn(layer_cases()),
                         [](const testing::TestParamInfo<LayerCase>& p) {
                             return std::string(level_table[p.param.level].name);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DoublesLayer);

}  // namespace
