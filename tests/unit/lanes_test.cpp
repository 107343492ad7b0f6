// The lanes' vector kernel, on the plain layer at 2, 4 and 8 lanes and on
// every level that runs here, against the passes done one after the other in
// 64-bit integers, on random rows and remainders and on rows whose quotients
// sit at a word's edge: every quotient row, every remainder, total's rows and
// the lengths found, to the bit.
#include "series/lanes_block.h"

#include "lane_doubles_plain.h"
#include "series/lanes.h"
#include "series/lanes_generic.h"
#include "vector_layer_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The rows of a block and the batch's state, in integers.
struct Records {
    std::vector<int64_t> term[series_terms];
    std::vector<int64_t> total;
    int64_t remainder[lane_chains][batch_lanes];
    int64_t odd_divisor[batch_lanes];
    int64_t sign[batch_lanes];
    int64_t length[lane_lengths][batch_lanes];
};

// floor(n / d) for d > 0, and the remainder in [0, d) that it leaves.
int64_t divide(int64_t& r, int64_t v, int64_t d)
{
    const int64_t n = r * 4294967296 + v;
    int64_t q = n / d;
    if (q * d > n)
        --q;
    r = n - q * d;
    return q;
}

// Each lane's pass in turn over rows [low, high), from the top down.
void run_passes(Records& x, unsigned low, unsigned high, int live, const bool* track)
{
    const int64_t once[series_terms] = {784, 443 * 443, 1393, 11018};
    for (int lane = 0; lane < batch_lanes; ++lane) {
        for (unsigned row = high; row-- > low;) {
            int64_t q[lane_lengths] = {0, 0, 0, 0, 0};
            auto r = [&](LaneChain c) -> int64_t& { return x.remainder[c][lane]; };
            q[0] = divide(r(chain_term1), x.term[0][row], once[0]);
            if (live > 1)
                q[1] = divide(r(chain_term2), x.term[1][row], once[1]);
            if (live > 2)
                q[2] = divide(r(chain_term3), divide(r(chain_term3_first), x.term[2][row], once[2]), once[2]);
            if (live > 3)
                q[3] = divide(r(chain_term4), divide(r(chain_term4_first), x.term[3][row], once[3]), once[3]);
            q[combined_length] = divide(r(chain_combined), q[0] + q[1] - q[2] - q[3], x.odd_divisor[lane]);
            for (int k = 0; k < live; ++k)
                x.term[k][row] = q[k];
            x.total[row] += x.sign[lane] * q[combined_length];
            for (int k = 0; k < lane_lengths; ++k)
                if (track[k] && (k < live || k == combined_length) && x.length[k][lane] == 0 && q[k] != 0)
                    x.length[k][lane] = 2 * row + 1 + (q[k] >= 65536);
        }
    }
}

// A random batch over rows [0, rows) with the first `live` terms.
Records random_records(std::mt19937_64& random, unsigned rows, int live, int first_pass)
{
    const int64_t divisors[lane_chains] = {784, 443 * 443, 1393, 1393, 11018, 11018, 0};
    Records x{};
    // Rows anywhere in [0, 2^32), often all ones or 0.
    auto row_value = [&] {
        switch (random() % 4) {
        case 0: return int64_t{0xffffffff};
        case 1: return int64_t{0};
        default: return static_cast<int64_t>(random() & 0xffffffff);
        }
    };
    for (int k = 0; k < series_terms; ++k)
        for (unsigned r = 0; r < rows; ++r)
            x.term[k].push_back(k < live ? row_value() : 0);
    for (unsigned r = 0; r < rows; ++r)
        x.total.push_back(static_cast<int64_t>(random() % (int64_t{1} << 45)) - (int64_t{1} << 44));
    for (int lane = 0; lane < batch_lanes; ++lane) {
        x.odd_divisor[lane] = 2 * (first_pass + lane) + 1;
        x.sign[lane] = x.odd_divisor[lane] % 4 == 3 ? -1 : 1;
        for (int c = 0; c < lane_chains; ++c) {
            const int64_t d = c == chain_combined ? x.odd_divisor[lane] : divisors[c];
            // The remainders left by the rows above, the largest often.
            x.remainder[c][lane] = !chain_divides(c, live) ? 0
                                   : random() % 2 == 0     ? d - 1
                                                           : static_cast<int64_t>(random() % d);
        }
    }
    return x;
}

// The kernel's records for the integers' x, as doubles, and its state.
struct KernelRecords {
    std::vector<double> term[series_terms];
    std::vector<double> total;
    LaneRows rows;
    LaneState state;
};

KernelRecords kernel_records(const Records& x)
{
    KernelRecords k{};
    for (int t = 0; t < series_terms; ++t) {
        k.term[t].assign(x.term[t].begin(), x.term[t].end());
        k.rows.term[t] = k.term[t].data();
    }
    k.total.assign(x.total.begin(), x.total.end());
    k.rows.total = k.total.data();
    for (int lane = 0; lane < batch_lanes; ++lane) {
        for (int c = 0; c < lane_chains; ++c)
            k.state.remainder[c][lane] = static_cast<double>(x.remainder[c][lane]);
        k.state.odd_divisor[lane] = static_cast<double>(x.odd_divisor[lane]);
        k.state.odd_inverse[lane] = 1.0 / k.state.odd_divisor[lane];
        k.state.sign[lane] = static_cast<double>(x.sign[lane]);
    }
    return k;
}

// Every row, remainder and length of the kernel's run as the passes' in turn.
void expect_same(const KernelRecords& k, const Records& expected, unsigned rows)
{
    for (unsigned r = 0; r < rows; ++r) {
        for (int t = 0; t < series_terms; ++t)
            ASSERT_EQ(k.term[t][r], static_cast<double>(expected.term[t][r])) << "term " << t + 1 << ", row " << r;
        ASSERT_EQ(k.total[r], static_cast<double>(expected.total[r])) << "total, row " << r;
    }
    for (int lane = 0; lane < batch_lanes; ++lane) {
        for (int c = 0; c < lane_chains; ++c)
            ASSERT_EQ(k.state.remainder[c][lane], static_cast<double>(expected.remainder[c][lane]))
                << "chain " << c << ", lane " << lane;
        for (int t = 0; t < lane_lengths; ++t)
            ASSERT_EQ(k.state.length[t][lane], static_cast<double>(expected.length[t][lane]))
                << "length " << t << ", lane " << lane;
    }
}

// A kernel under test: the plain layer at a width, with strips of its own
// (the many terms' and the few terms'), or a level that a run may take.
struct Kernel {
    const char* name;
    int plain_width;  // 0 for a level
    Level level;
};

// The plain layer's widths, and the levels that this build holds a kernel of.
std::vector<Kernel> kernels()
{
    std::vector<Kernel> k = {{"plain_2", 2, level_plain}, {"plain_4", 4, level_plain}, {"plain_8", 8, level_plain}};
    for (const LevelEntry& entry : level_table)
        if (lanes_kernels[entry.level] != nullptr)
            k.push_back({entry.name, 0, entry.level});
    return k;
}

bool kernel_runs(const Kernel& kernel)
{
    return kernel.plain_width != 0 || lanes_level_runs(kernel.level);
}

void run_kernel(const Kernel& kernel, LaneState& state, const LaneRows& rows, unsigned low, unsigned high, int live,
                const LaneTracking& tracking)
{
    switch (kernel.plain_width) {
    case 2: lanes_block_of<lanes_plain::Doubles<2>, 2, 8>(state, rows, low, high, live, tracking); break;
    case 4: lanes_block_of<lanes_plain::Doubles<4>, 2, 4>(state, rows, low, high, live, tracking); break;
    case 8: lanes_block_of<lanes_plain::Doubles<8>, 1, 2>(state, rows, low, high, live, tracking); break;
    default: lanes_kernels[kernel.level](state, rows, low, high, live, tracking); break;
    }
}

// Why a kernel does not run here.
std::string not_here(const Kernel& kernel)
{
    return std::string("the processor does not run the ") + kernel.name + " lanes (" +
           level_table[kernel.level].features + ")";
}

class LanesKernel : public testing::TestWithParam<Kernel> {};

TEST_P(LanesKernel, DividesAsThePassesOneAfterTheOther)
{
    const Kernel& kernel = GetParam();
    if (!kernel_runs(kernel))
        GTEST_SKIP() << not_here(kernel);
    std::mt19937_64 random(20261223);
    for (int round = 0; round < 400; ++round) {
        const unsigned rows = 1 + static_cast<unsigned>(random() % (round < 100 ? 40 : 700));
        const unsigned low = static_cast<unsigned>(random() % rows);
        const int live = 1 + static_cast<int>(random() % series_terms);
        // Odd divisors from 3 up to those of the last passes of the longest run.
        const int first_pass = 1 + static_cast<int>(random() % (32768 - batch_lanes));
        bool track[lane_lengths];
        for (bool& t : track)
            t = random() % 2 == 0;
        Records expected = random_records(random, rows, live, first_pass);
        KernelRecords k = kernel_records(expected);
        run_passes(expected, low, rows, live, track);
        // The kernel looks for each length in rows that hold every one
        // found: just those, or more below and above, or, where none is
        // found, any, none among them.
        LaneTracking tracking{};
        for (int t = 0; t < lane_lengths; ++t) {
            tracking.track[t] = track[t];
            unsigned lowest = rows, highest = 0;
            for (int lane = 0; lane < batch_lanes; ++lane) {
                if (expected.length[t][lane] != 0) {
                    const unsigned row = static_cast<unsigned>(expected.length[t][lane] - 1) / 2;
                    lowest = std::min(lowest, row);
                    highest = std::max(highest, row + 1);
                }
            }
            if (lowest > highest) {
                lowest = static_cast<unsigned>(random() % (rows + 1));
                highest = static_cast<unsigned>(random() % (rows + 1));
            }
            tracking.low[t] = random() % 2 == 0 ? lowest : static_cast<unsigned>(random() % (lowest + 1));
            tracking.high[t] = random() % 2 == 0 ? highest : highest + static_cast<unsigned>(random() % (rows + 1));
        }
        run_kernel(kernel, k.state, k.rows, low, rows, live, tracking);
        expect_same(k, expected, rows);
    }
}

// A term's first non-zero quotient row of 65535, 65536 or 65537 in the first
// pass, in the block's top row or its bottom one: one word long or two, and
// so the length found, one word more or not. A remainder from above (the
// state's, for the top row; the row above's, a value below the divisor that
// leaves a quotient of 0, for the bottom row) makes the dividend q d, whose
// quotient is q. For term3 and term4, divided by x twice, q x is the first
// division's quotient.
TEST_P(LanesKernel, FindsTheLengthOfAQuotientAtAWordsEdge)
{
    const Kernel& kernel = GetParam();
    if (!kernel_runs(kernel))
        GTEST_SKIP() << not_here(kernel);
    const int64_t x[series_terms] = {784, 443 * 443, 1393, 11018};
    const LaneChain first_chain[series_terms] = {chain_term1, chain_term2, chain_term3_first, chain_term4_first};
    const unsigned rows = 40, low = 3;
    bool track[lane_lengths];
    std::fill(track, track + lane_lengths, true);
    for (int term = 0; term < series_terms; ++term) {
        for (int64_t q : {65535, 65536, 65537}) {
            for (bool top : {true, false}) {
                // The first division's dividend: q d, or q x x.
                const int64_t n = term < 2 ? q * x[term] : q * x[term] * x[term];
                std::mt19937_64 random(0);
                Records expected = random_records(random, rows, term + 1, 1);
                for (int t = 0; t < series_terms; ++t)
                    std::fill(expected.term[t].begin(), expected.term[t].end(), 0);
                for (auto& chain : expected.remainder)
                    std::fill(chain, chain + batch_lanes, 0);
                const unsigned row = top ? rows - 1 : low;
                expected.term[term][row] = n & 0xffffffff;
                if (top)
                    expected.remainder[first_chain[term]][0] = n >> 32;
                else
                    expected.term[term][row + 1] = n >> 32;
                const Records initial = expected;
                run_passes(expected, low, rows, term + 1, track);
                ASSERT_EQ(expected.length[term][0], 2 * row + 1 + (q >= 65536)) << "the passes in turn";
                // Looked for in every row, or in those alone that hold the
                // lengths found, the top row of lane 0's among them.
                for (bool narrow : {false, true}) {
                    LaneTracking tracking{};
                    for (int t = 0; t < lane_lengths; ++t) {
                        tracking.track[t] = track[t];
                        tracking.low[t] = narrow ? rows : 0;
                        tracking.high[t] = narrow ? 0 : rows;
                        for (int lane = 0; narrow && lane < batch_lanes; ++lane) {
                            if (expected.length[t][lane] != 0) {
                                const unsigned found = static_cast<unsigned>(expected.length[t][lane] - 1) / 2;
                                tracking.low[t] = std::min(tracking.low[t], found);
                                tracking.high[t] = std::max(tracking.high[t], found + 1);
                            }
                        }
                    }
                    KernelRecords run = kernel_records(initial);
                    run_kernel(kernel, run.state, run.rows, low, rows, term + 1, tracking);
                    SCOPED_TRACE("term " + std::to_string(term + 1) + ", quotient " + std::to_string(q) +
                                 (top ? ", top row" : ", bottom row") + (narrow ? ", looked for where found" : ""));
                    expect_same(run, expected, rows);
                }
            }
        }
    }
}

// A run takes the widest level that runs here: on x86-64, AVX-512 where the
// processor has it, else AVX2; on 64-bit ARM, NEON, which every such
// processor has; elsewhere none, and the word-by-word engines.
TEST(LaneLevels, ARunTakesTheWidestThatRunsHere)
{
    const struct {
        Level level;
        int lanes;
    } widths[] = {{level_avx2, 4}, {level_avx512, 8}, {level_neon, 2}};
    int widest = 0;
    Level expected = level_plain;
    for (const auto& w : widths) {
        if (lanes_level_runs(w.level) && w.lanes > widest) {
            widest = w.lanes;
            expected = w.level;
        }
    }
    Level level = level_plain;
    ASSERT_EQ(series_takes_lanes(level), widest > 0);
    if (widest > 0) {
        EXPECT_EQ(level_table[level].name, std::string(level_table[expected].name));
    }
#if defined(__aarch64__) && !defined(PI_PORTABLE_ARITHMETIC)
    EXPECT_EQ(level_table[level].name, std::string("neon")) << "every 64-bit ARM processor has NEON";
#endif
}

INSTANTIATE_TEST_SUITE_P(Levels, LanesKernel, testing::ValuesIn(kernels()),
                         [](const testing::TestParamInfo<Kernel>& p) { return std::string(p.param.name); });

}  // namespace
