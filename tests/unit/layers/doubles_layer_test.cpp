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
#include "series/lanes_avx2.h"
#include "series/lanes_avx512.h"
#include "series/lanes_block.h"
#include "series/lanes_neon.h"

namespace {

using Ops = void (*)(const double*, const double*, const double*, bool, double*);

struct LayerCase {
    const char* name;
    LaneLevel level;
    int width;
    Ops ops;
    Ops plain;
};

std::vector<LayerCase> layer_cases()
{
    std::vector<LayerCase> cases;
#if defined(PI_SERIES_LANES_AVX2)
    cases.push_back({"avx2", lane_level_avx2, 4, doubles_ops_avx2, doubles_ops_plain_4});
#endif
#if defined(PI_SERIES_LANES_AVX512)
    cases.push_back({"avx512", lane_level_avx512, 8, doubles_ops_avx512, doubles_ops_plain_8});
#endif
#if defined(PI_SERIES_LANES_NEON)
    cases.push_back({"neon", lane_level_neon, 2, doubles_ops_neon, doubles_ops_plain_2});
#endif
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
    if (!lane_level_runs(c.level))
        GTEST_SKIP() << "the processor does not run " << c.name;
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
                         [](const testing::TestParamInfo<LayerCase>& p) { return std::string(p.param.name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DoublesLayer);

}  // namespace
