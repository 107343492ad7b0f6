// The spigot's passes, called directly: their groups against pi's digits and
// their table against the straightforward passes', with every kernel that
// runs here, on every thread count, and the vector kernel's logic on the
// plain layer at 2, 4 and 8 lanes.
#include "spigot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lane_doubles_plain.h"
#include "pi_text.h"
#include "reference_spigot.h"
#include "sweep.h"
#include "sweep_generic.h"
#include "vector_layer_end.h"

namespace {

using Cells = std::vector<uint16_t>;

// The first 4 * groups digits of pi, the 3 and then its decimals, with no
// point: the text of that many groups.
std::string pi_groups(int groups)
{
    return "3" + pi_text().substr(2, 4 * static_cast<size_t>(groups) - 1);
}

// A table of reciprocals in either form, as the memory of a run holds it:
// reciprocal_bytes a cell, each byte `fill`.
using Reciprocals = std::vector<unsigned char>;

Reciprocals reciprocals_of(void (*prepare)(void*, unsigned, unsigned), unsigned char fill = 0)
{
    Reciprocals r(spigot_cells * reciprocal_bytes, fill);
    prepare(r.data(), 1, spigot_cells);
    return r;
}

std::vector<RadixReciprocal> reciprocals()
{
    std::vector<RadixReciprocal> r(spigot_cells);
    prepare_reciprocals(r.data());
    return r;
}

std::vector<double> double_reciprocals()
{
    std::vector<double> r(spigot_cells);
    prepare_double_reciprocals(r.data());
    return r;
}

// What a run leaves: the whole table and the text of its groups.
struct Ran {
    Cells cells;
    std::string text;
    bool written;
};

// A run from a table and reciprocals that hold anything: it fills them. Its
// stream holds `before`, not yet written out, as the run begins.
Ran run_fast(int passes, int threads, Level level, const char* before = "")
{
    Reciprocals r(spigot_cells * reciprocal_bytes, 0xff);
    Ran ran{Cells(spigot_cells, 0xffff), "", false};
    std::FILE* out = std::tmpfile();
    std::fputs(before, out);
    std::vector<char> state(spigot_state_bytes());
    ran.written = spigot_run(SpigotRun{ran.cells.data(), r.data(), out, passes, threads, state.data(), level});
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

// The vector kernels' reciprocal r of every radix d, in a double, gives the
// quotient of each dividend n below 2^45 as floor(n r), rounded once. It
// does when r exceeds 1/d by less than 2^-51 of it (d r - 1 is exact in a
// multiply-add: a multiple of r's ulp, 2^-68 or more, below 2^16 of them),
// and n + d < 2^50 (sweep.cpp); the kernel's other values are integers
// below 2^45, exact in a double.
TEST(SpigotReciprocals, InDoublesAreExactForEveryRadix)
{
    const std::vector<double> r = double_reciprocals();
    for (uint32_t i = 1; i < spigot_cells; ++i) {
        const uint64_t d = 2 * uint64_t{i} + 1;
        const double excess = std::fma(r[i], static_cast<double>(d), -1.0);
        ASSERT_GT(excess, 0.0) << "cell " << i;
        ASSERT_LT(excess, 0x1p-51) << "cell " << i;
        // And at the ends of the dividends of one pass and of two at once,
        // either side of the largest multiple of d below each, where n/d
        // is closest to its floor and furthest above it.
        for (uint64_t top : {(uint64_t{1} << 31) - 1, (uint64_t{1} << 45) - 1}) {
            for (uint64_t n : {top, top / d * d, top / d * d - 1, d - 1, d, uint64_t{0}}) {
                ASSERT_EQ(std::floor(static_cast<double>(n) * r[i]), static_cast<double>(n / d))
                    << n << " over " << d;
            }
        }
    }
}

// A run fills the reciprocals a block at a time, from the top down, in
// either form: each block, whatever its first cell (blocks of one cell start
// at every one), gets the reciprocals of the whole table's, and nothing
// outside it changes.
TEST(SpigotReciprocals, AreTheSameBlockByBlock)
{
    for (void (*prepare)(void*, unsigned, unsigned) : {prepare_reciprocals, prepare_double_reciprocals}) {
        const Reciprocals whole = reciprocals_of(prepare);
        for (unsigned block : {1u, 7u, 512u, 40000u}) {
            Reciprocals r((spigot_cells + 1) * reciprocal_bytes, 7);
            for (unsigned j = (spigot_cells - 1) / block + 1; j-- > 0;)
                prepare(r.data(), std::max(j * block, 1u), std::min((j + 1) * block, unsigned{spigot_cells}));
            const Reciprocals untouched(reciprocal_bytes, 7);
            EXPECT_EQ(std::memcmp(r.data(), untouched.data(), reciprocal_bytes), 0) << "blocks of " << block;
            EXPECT_EQ(std::memcmp(r.data() + spigot_cells * reciprocal_bytes, untouched.data(), reciprocal_bytes), 0)
                << "blocks of " << block;
            for (uint32_t i = 1; i < spigot_cells; ++i)
                ASSERT_EQ(std::memcmp(r.data() + i * reciprocal_bytes, whole.data() + i * reciprocal_bytes,
                                      reciprocal_bytes),
                          0)
                    << "cell " << i << " in blocks of " << block;
        }
    }
}

// The levels that this build holds a kernel of.
std::vector<Level> levels()
{
    std::vector<Level> held;
    for (const LevelEntry& entry : level_table)
        if (sweep_kernels[entry.level].sweep != nullptr)
            held.push_back(entry.level);
    return held;
}

// Why a level's kernel does not run here.
std::string not_here(Level level)
{
    return std::string("the processor does not run the ") + level_table[level].name + " kernel (" +
           level_table[level].features + ")";
}

// A sweep of a batch under test: a level's kernel of the program's, or the
// vector kernel on the plain layer at a width, with vectors of its own.
struct Sweeper {
    const char* name;
    int plain_width;  // 0 for a kernel of the program's
    Level level;
};

// Those kernels, and the plain layer's widths.
std::vector<Sweeper> sweepers()
{
    std::vector<Sweeper> s;
    for (Level level : levels())
        s.push_back({level_table[level].name, 0, level});
    for (const Sweeper& plain : {Sweeper{"plain_2", 2, level_plain}, Sweeper{"plain_4", 4, level_plain},
                                 Sweeper{"plain_8", 8, level_plain}})
        s.push_back(plain);
    return s;
}

bool sweeper_runs(const Sweeper& s)
{
    return s.plain_width != 0 || spigot_level_runs(s.level);
}

// The plain layer's vectors at each width.
constexpr int plain_vectors(int width)
{
    return width == 2 ? 5 : width == 4 ? 3 : 6;
}

int sweeper_passes(const Sweeper& s)
{
    return s.plain_width != 0 ? sweep_vector_passes_a_lane * s.plain_width * plain_vectors(s.plain_width)
                              : sweep_kernels[s.level].passes;
}

// The passes of a sweeper's group, whose carries one accumulator holds.
int sweeper_passes_a_carry(const Sweeper& s)
{
    return s.plain_width != 0 ? sweep_vector_passes_a_lane : sweep_kernels[s.level].passes_a_carry;
}

// The doubles in a vector of a level's kernel: none for the plain level's,
// the scalar sweep.
int level_width(Level level)
{
    return level == level_avx512 ? 8 : level == level_avx2 ? 4 : level == level_neon ? 2 : 0;
}

// The vectors of a sweeper's batch: none for the scalar sweep.
int sweeper_vectors(const Sweeper& s)
{
    if (s.plain_width != 0)
        return plain_vectors(s.plain_width);
    const int width = level_width(s.level);
    return width != 0 ? sweeper_passes(s) / sweeper_passes_a_carry(s) / width : 0;
}

// The reciprocals that a sweeper takes: a level's kernel's, or the vector
// kernels' in doubles.
void (*sweeper_prepare(const Sweeper& s))(void*, unsigned, unsigned)
{
    return s.plain_width != 0 ? prepare_double_reciprocals : sweep_kernels[s.level].prepare;
}

void sweeper_block(const Sweeper& s, uint16_t* cells, const void* table, int first, int count, unsigned low,
                   unsigned high, uint64_t* accumulators)
{
    const double* reciprocals = static_cast<const double*>(table);
    switch (s.plain_width) {
    case 2:
        sweep_block_of<lanes_plain::Doubles<2>, plain_vectors(2)>(cells, reciprocals, first, count, low, high,
                                                                accumulators);
        break;
    case 4:
        sweep_block_of<lanes_plain::Doubles<4>, plain_vectors(4)>(cells, reciprocals, first, count, low, high,
                                                                accumulators);
        break;
    case 8:
        sweep_block_of<lanes_plain::Doubles<8>, plain_vectors(8)>(cells, reciprocals, first, count, low, high,
                                                                accumulators);
        break;
    default: sweep_kernels[s.level].sweep(cells, table, first, count, low, high, accumulators); break;
    }
}

// A run takes the widest kernel that runs here: on x86-64, AVX-512 where the
// processor has it, else AVX2; on 64-bit ARM, NEON, which every such
// processor has; elsewhere the plain one.
TEST(SpigotKernels, ARunTakesTheWidestThatRunsHere)
{
    int widest = 0;
    Level expected = level_plain;
    for (Level level : {level_avx2, level_avx512, level_neon}) {
        if (spigot_level_runs(level) && level_width(level) > widest) {
            widest = level_width(level);
            expected = level;
        }
    }
    EXPECT_EQ(level_table[spigot_fastest_level()].name, std::string(level_table[expected].name));
#if defined(__aarch64__) && !defined(PI_PORTABLE_ARITHMETIC)
    EXPECT_EQ(level_table[spigot_fastest_level()].name, std::string("neon")) << "every 64-bit ARM processor has NEON";
#endif
}

struct SpigotCase {
    Level level;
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
    if (!spigot_level_runs(c.level))
        GTEST_SKIP() << not_here(c.level);
    const Ran fast = run_fast(c.passes, c.threads, c.level);
    ASSERT_TRUE(fast.written);
    EXPECT_EQ(fast.text, pi_groups(c.passes));
    EXPECT_TRUE(fast.cells == run_straightforward(c.passes).cells) << "the tables differ";
}

std::vector<SpigotCase> spigot_cases()
{
    std::vector<SpigotCase> cases;
    for (Level level : levels())
        for (int threads : {1, 2, 3, 8})
            for (int passes : {1, 2, 3, 4, 5, 7, 37, 500, spigot_passes - 3, spigot_passes})
                cases.push_back({level, passes, threads});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Runs, SpigotAgainstStraightforward, testing::ValuesIn(spigot_cases()),
                         [](const testing::TestParamInfo<SpigotCase>& p) {
                             return std::string(level_table[p.param.level].name) + "_" +
                                    std::to_string(p.param.passes) + "_passes_on_" + std::to_string(p.param.threads) +
                                    "_threads";
                         });

struct SweepCase {
    Sweeper sweeper;
    int first;     // the pass the batch starts at
    int less;      // the batch's passes: the kernel's, less these
    unsigned block;
};

class SweepAgainstStraightforward : public testing::TestWithParam<SweepCase> {};

// The straightforward passes from the filled table up to pass `first`, then
// `count` more, kept for the cases that ask again: each batch's runs in
// blocks of every size, and the emulators', which take minutes over them.
const Ran& straightforward_batch(int first, int count)
{
    static std::map<std::pair<int, int>, Ran> runs;
    const auto known = runs.find({first, count});
    if (known != runs.end())
        return known->second;
    Ran ran = count == 0 ? run_straightforward(first) : straightforward_batch(first, 0);
    run_straightforward(ran, first, count);
    return runs.emplace(std::make_pair(first, count), ran).first->second;
}

// One batch of a kernel over the table in blocks of any size, as a wavefront
// sweeps it, from the top down with the carries from block to block: blocks
// shorter than the batch's slant, and a batch short of passes, whose lanes
// pass their cells on. Its groups and its table are the straightforward
// passes' from the same table.
TEST_P(SweepAgainstStraightforward, LeavesTheSameTableAndGroups)
{
    const SweepCase& c = GetParam();
    if (!sweeper_runs(c.sweeper))
        GTEST_SKIP() << not_here(c.sweeper.level);
    const Reciprocals r = reciprocals_of(sweeper_prepare(c.sweeper));
    const int count = sweeper_passes(c.sweeper) - c.less;
    const Ran& expected = straightforward_batch(c.first, count);
    Ran swept = straightforward_batch(c.first, 0);
    std::vector<uint64_t> accumulators(sweep_kernel_carries_at_most, 0);
    const unsigned length = pass_length(c.first);
    for (unsigned j = (length - 1) / c.block + 1; j-- > 0;) {
        const unsigned low = std::max(j * c.block, 1u);
        const unsigned high = std::min((j + 1) * c.block, length);
        if (low < high)
            sweeper_block(c.sweeper, swept.cells.data(), r.data(), c.first, count, low, high, accumulators.data());
    }
    const int a_carry = sweeper_passes_a_carry(c.sweeper);
    for (int k = 0; k < count; k += a_carry) {
        uint16_t groups[2];
        const int passes = std::min(a_carry, count - k);
        take_groups(swept.cells.data(), accumulators[static_cast<size_t>(k / a_carry)], passes, groups);
        for (int g = 0; g < passes; ++g) {
            char four[8];
            std::snprintf(four, sizeof four, "%04d", groups[g]);
            swept.text += four;
        }
    }
    EXPECT_EQ(swept.text, expected.text);
    EXPECT_TRUE(swept.cells == expected.cells) << "the tables differ";
}

std::vector<SweepCase> sweep_cases()
{
    std::vector<SweepCase> cases;
    // The plain layer, slow to run unoptimized, from two passes and short of
    // none or two: each edge of a block and of a batch all the same. Short
    // of one, the last lane of a vector kernel has one pass, not two. A lane
    // a group runs across the vectors, lane by lane: a batch of one pass,
    // one of two, and ones of a group more than the vectors, its last pass
    // or its last two in lane 1 of the first vector alone (on the plain
    // layer from pass 0 alone).
    for (const Sweeper& sweeper : sweepers()) {
        const int passes = sweeper_passes(sweeper);
        const int vectors = sweeper_vectors(sweeper);
        for (unsigned block : {1u, 2u, 5u, 23u, 24u, 25u, 100u, 512u, 40000u})
            for (int first : {0, 1, 200}) {
                std::vector<int> fewer = {0, 1, 2};
                if (vectors != 0 && (sweeper.plain_width == 0 || first == 0))
                    fewer.insert(fewer.end(), {passes - 1, passes - 2, passes - 2 * vectors - 1,
                                               passes - 2 * vectors - 2});
                for (int less : fewer)
                    if (sweeper.plain_width == 0 || (first != 1 && less != 1))
                        cases.push_back({sweeper, first, less, block});
            }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Batches, SweepAgainstStraightforward, testing::ValuesIn(sweep_cases()),
                         [](const testing::TestParamInfo<SweepCase>& p) {
                             return std::string(p.param.sweeper.name) + "_from_pass_" +
                                    std::to_string(p.param.first) + "_less_" + std::to_string(p.param.less) +
                                    "_in_blocks_of_" + std::to_string(p.param.block);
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
        const Ran ran = run_fast(++passes, 1, spigot_fastest_level());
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
    const Ran ran = run_fast(spigot_passes, 3, spigot_fastest_level());
    ASSERT_EQ(ran.text.size(), 4u * 2216);
    const std::string next = pi_groups(spigot_passes + 1).substr(4 * spigot_passes, 1);
    EXPECT_EQ(std::to_string(ran.cells[0] / 1000), next);
    for (uint32_t i = 1; i < spigot_cells; ++i)
        ASSERT_LE(ran.cells[i], 2 * i) << "cell " << i;
}

// The groups go out past the stream's buffer where the system lets them:
// what the stream held before the run comes first all the same.
TEST(Spigot, GroupsFollowWhatTheStreamHeld)
{
    const Ran ran = run_fast(5, 1, spigot_fastest_level(), "3.");
    EXPECT_TRUE(ran.written);
    EXPECT_EQ(ran.text, "3." + pi_groups(5));
}

// A stream that takes nothing: the run stops at the first group, whatever the threads.
TEST(Spigot, StopsAtAGroupThatCannotBeWritten)
{
    const uint16_t cell0_at_the_end = run_straightforward(spigot_passes).cells[0];
    for (int threads : {1, 3}) {
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        Cells cells(spigot_cells);
        Reciprocals r(spigot_cells * reciprocal_bytes);
        std::vector<char> state(spigot_state_bytes());
        EXPECT_FALSE(spigot_run(
            SpigotRun{cells.data(), r.data(), full, spigot_passes, threads, state.data(), spigot_fastest_level()}));
        std::fclose(full);
        // Cell 0 has moved on by the few groups taken before the stop, not by all of them.
        EXPECT_NE(cells[0], cell0_at_the_end) << threads << " threads";
    }
}

}  // namespace
