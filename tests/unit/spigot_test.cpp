// The spigot's passes, called directly: their groups against pi's digits and
// their table against the straightforward passes', on every thread count.
#include "spigot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "read_file.h"
#include "reference_spigot.h"

namespace {

using Cells = std::vector<uint16_t>;

// The first 4 * groups digits of pi, the 3 and then its decimals, with no
// point: the text of that many groups.
std::string pi_groups(int groups)
{
    static const std::string text = read_file(PI_DIGITS_FILE);
    return "3" + text.substr(2, 4 * static_cast<size_t>(groups) - 1);
}

std::vector<RadixReciprocal> reciprocals()
{
    std::vector<RadixReciprocal> r(spigot_cells);
    prepare_reciprocals(r.data());
    return r;
}

// What a run leaves: the whole table and the text of its groups.
struct Ran {
    Cells cells;
    std::string text;
    bool written;
};

Ran run_fast(int passes, int threads)
{
    static const std::vector<RadixReciprocal> r = reciprocals();
    Ran ran{Cells(spigot_cells), "", false};
    spigot_fill(ran.cells.data());
    std::FILE* out = std::tmpfile();
    std::vector<char> state(spigot_state_bytes());
    ran.written = spigot_run(SpigotRun{ran.cells.data(), r.data(), out, passes, threads, state.data()});
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;)
        ran.text += static_cast<char>(c);
    std::fclose(out);
    return ran;
}

// The straightforward passes from pass `first` on the table given, `count` of them.
void run_straightforward(Ran& ran, int first, int count)
{
    std::vector<uint16_t> groups(static_cast<size_t>(count));
    reference::run_spigot_passes(ran.cells.data(), first, count, groups.data());
    for (uint16_t group : groups) {
        char four[8];
        std::snprintf(four, sizeof four, "%04d", group);
        ran.text += four;
    }
}

Ran run_straightforward(int passes)
{
    Ran ran{Cells(spigot_cells), "", true};
    spigot_fill(ran.cells.data());
    run_straightforward(ran, 0, passes);
    return ran;
}

// Every dividend is below 2^31: the reciprocal of every radix must give the
// quotient of each, which it does when 2^shift < m d <= 2^shift + 2^(shift - 31).
TEST(SpigotReciprocals, AreExactForEveryRadix)
{
    const std::vector<RadixReciprocal> r = reciprocals();
    for (uint32_t i = 1; i < spigot_cells; ++i) {
        const uint64_t d = 2 * i + 1;
        const uint64_t m = r[i].multiplier;
        const unsigned shift = r[i].shift;
        ASSERT_GT(m * d, uint64_t{1} << shift) << "cell " << i;
        ASSERT_LE(m * d, (uint64_t{1} << shift) + (uint64_t{1} << (shift - 31))) << "cell " << i;
        // And at the ends: the largest dividend, and either side of the largest multiple of d below 2^31.
        const uint64_t top = (uint64_t{1} << 31) - 1;
        for (uint64_t n : {top, top / d * d, top / d * d - 1, d - 1, d}) {
            ASSERT_EQ(n * m >> shift, n / d) << n << " over " << d;
        }
    }
}

struct SpigotCase {
    int passes;
    int threads;
};

class SpigotAgainstStraightforward : public testing::TestWithParam<SpigotCase> {};

// The groups are pi's digits; and the whole table is the straightforward
// passes', since a wrong cell near the top of a pass's stretch can leave the
// digits right for a while.
TEST_P(SpigotAgainstStraightforward, GivesPisDigitsAndLeavesTheSameTable)
{
    const SpigotCase& c = GetParam();
    const Ran fast = run_fast(c.passes, c.threads);
    ASSERT_TRUE(fast.written);
    EXPECT_EQ(fast.text, pi_groups(c.passes));
    EXPECT_TRUE(fast.cells == run_straightforward(c.passes).cells) << "the tables differ";
}

std::vector<SpigotCase> spigot_cases()
{
    std::vector<SpigotCase> cases;
    for (int threads : {1, 2, 3, 8})
        for (int passes : {1, 2, 3, 4, 5, 7, 37, 500, spigot_passes})
            cases.push_back({passes, threads});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Runs, SpigotAgainstStraightforward, testing::ValuesIn(spigot_cases()),
                         [](const testing::TestParamInfo<SpigotCase>& p) {
                             return std::to_string(p.param.passes) + "_passes_on_" + std::to_string(p.param.threads) +
                                    "_threads";
                         });

struct PassCase {
    uint16_t cell0_before;
    uint16_t group;
    uint16_t cell0_after;
};

// The first six passes: the group each writes and what it leaves in cell 0.
TEST(Spigot, FirstPassesCarryTheDigitsOut)
{
    const PassCase first_passes[] = {{2000, 3141, 5926}, {5926, 5926, 5358}, {5358, 5358, 9792},
                                     {9792, 9793, 2384}, {2384, 2384, 6263}, {6263, 6264, 3382}};
    uint16_t cell0 = 2000;
    int passes = 0;
    for (const PassCase& pass : first_passes) {
        EXPECT_EQ(cell0, pass.cell0_before);
        const Ran ran = run_fast(++passes, 1);
        EXPECT_EQ(std::stoi(ran.text.substr(ran.text.size() - 4)), pass.group) << "pass " << passes;
        cell0 = ran.cells[0];
        EXPECT_EQ(cell0, pass.cell0_after) << "pass " << passes;
    }
}

// The table that the fast passes are held against: its groups are pi's
// digits whether its passes run in one call or a call each, as the
// straightforward pi-spigot runs them.
TEST(SpigotStraightforward, GivesPisDigitsInOneCallOrACallAPass)
{
    const Ran whole = run_straightforward(spigot_passes);
    EXPECT_EQ(whole.text, pi_groups(spigot_passes));
    Ran one_by_one{Cells(spigot_cells), "", true};
    spigot_fill(one_by_one.cells.data());
    for (int pass = 0; pass < spigot_passes; ++pass)
        run_straightforward(one_by_one, pass, 1);
    EXPECT_EQ(one_by_one.text, whole.text);
    EXPECT_TRUE(one_by_one.cells == whole.cells) << "the tables differ";
}

// Every cell below its radix, and cell 0 opening with the digit after the last group's.
TEST(Spigot, WholeRunLeavesEveryCellBelowItsRadixAndTheNextDigitInCell0)
{
    const Ran ran = run_fast(spigot_passes, 3);
    ASSERT_EQ(ran.text.size(), 4u * 2216);
    const std::string next = pi_groups(spigot_passes + 1).substr(4 * spigot_passes, 1);
    EXPECT_EQ(std::to_string(ran.cells[0] / 1000), next);
    for (uint32_t i = 1; i < spigot_cells; ++i)
        ASSERT_LE(ran.cells[i], 2 * i) << "cell " << i;
}

// A stream that takes nothing: the run stops at the first group, whatever the threads.
TEST(Spigot, StopsAtAGroupThatCannotBeWritten)
{
    static const std::vector<RadixReciprocal> r = reciprocals();
    const uint16_t cell0_at_the_end = run_straightforward(spigot_passes).cells[0];
    for (int threads : {1, 3}) {
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        Cells cells(spigot_cells);
        spigot_fill(cells.data());
        std::vector<char> state(spigot_state_bytes());
        EXPECT_FALSE(spigot_run(SpigotRun{cells.data(), r.data(), full, spigot_passes, threads, state.data()}));
        std::fclose(full);
        // Cell 0 has moved on by the few groups taken before the stop, not by all of them.
        EXPECT_NE(cells[0], cell0_at_the_end) << threads << " threads";
    }
}

}  // namespace
