// The lanes' vector kernel against the passes done one after the other in
// 64-bit integers, on random rows and remainders: every quotient row, every
// remainder, total's rows and the lengths found, to the bit.
#include "series/lanes.h"
#include "series/lanes_avx2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#if defined(PI_SERIES_LANES_AVX2)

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

TEST(LanesKernel, DividesAsThePassesOneAfterTheOther)
{
    if (!lanes_run_here())
        GTEST_SKIP() << "the processor does not run the lanes";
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
        // The kernel's records, as doubles.
        std::vector<double> term[series_terms], total(expected.total.begin(), expected.total.end());
        LaneRows lane_rows{};
        for (int k = 0; k < series_terms; ++k) {
            term[k].assign(expected.term[k].begin(), expected.term[k].end());
            lane_rows.term[k] = term[k].data();
        }
        lane_rows.total = total.data();
        LaneState state{};
        for (int lane = 0; lane < batch_lanes; ++lane) {
            for (int c = 0; c < lane_chains; ++c)
                state.remainder[c][lane] = static_cast<double>(expected.remainder[c][lane]);
            state.odd_divisor[lane] = static_cast<double>(expected.odd_divisor[lane]);
            state.odd_inverse[lane] = 1.0 / state.odd_divisor[lane];
            state.sign[lane] = static_cast<double>(expected.sign[lane]);
        }
        run_passes(expected, low, rows, live, track);
        // The kernel looks for lengths from a row on, at or below every one found.
        unsigned lowest_found = rows;
        for (int k = 0; k < lane_lengths; ++k)
            for (int lane = 0; lane < batch_lanes; ++lane)
                if (expected.length[k][lane] != 0)
                    lowest_found = std::min(lowest_found, static_cast<unsigned>(expected.length[k][lane] - 1) / 2);
        const unsigned track_low =
            random() % 2 == 0 ? lowest_found : static_cast<unsigned>(random() % (lowest_found + 1));
        lanes_block_avx2(state, lane_rows, low, rows, live, track, track_low);
        for (unsigned r = 0; r < rows; ++r) {
            for (int k = 0; k < series_terms; ++k)
                ASSERT_EQ(term[k][r], static_cast<double>(expected.term[k][r])) << "term " << k + 1 << ", row " << r;
            ASSERT_EQ(total[r], static_cast<double>(expected.total[r])) << "total, row " << r;
        }
        for (int lane = 0; lane < batch_lanes; ++lane) {
            for (int c = 0; c < lane_chains; ++c)
                ASSERT_EQ(state.remainder[c][lane], static_cast<double>(expected.remainder[c][lane]))
                    << "chain " << c << ", lane " << lane;
            for (int k = 0; k < lane_lengths; ++k)
                ASSERT_EQ(state.length[k][lane], static_cast<double>(expected.length[k][lane]))
                    << "length " << k << ", lane " << lane;
        }
    }
}

}  // namespace

#endif
