// The spigot passes, called directly.
#include "spigot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct PassCase {
    uint16_t active;
    uint32_t carry;
    uint16_t cell0_before;
    uint16_t group;
    uint16_t cell0_after;
};

const PassCase first_passes[] = {
    {31024, 11415926, 2000, 3141, 5926}, {31010, 5358, 5926, 5926, 5358}, {30996, 9792, 5358, 5358, 9792},
    {30982, 12384, 9792, 9793, 2384},    {30968, 6263, 2384, 2384, 6263}, {30954, 13382, 6263, 6264, 3382},
};

TEST(Spigot, FirstPassesCarryTheDigitsOut)
{
    std::vector<uint16_t> cells(spigot_cells);
    spigot_fill(cells.data());
    uint16_t active = spigot_cells;
    for (const PassCase& pass : first_passes) {
        ASSERT_EQ(active, pass.active);
        EXPECT_EQ(cells[0], pass.cell0_before);
        uint32_t carry = spigot_sweep(cells.data(), active);
        EXPECT_EQ(carry, pass.carry);
        EXPECT_EQ(spigot_group(cells.data(), carry), pass.group);
        EXPECT_EQ(cells[0], pass.cell0_after);
        active -= spigot_step;
    }
}

TEST(Spigot, SweepLeavesEveryCellBelowItsRadixAndTheRestAlone)
{
    std::vector<uint16_t> cells(spigot_cells);
    spigot_fill(cells.data());
    const uint16_t active = 100;
    spigot_sweep(cells.data(), active);
    for (uint16_t i = 1; i < active; ++i)
        ASSERT_LE(cells[i], 2 * i) << "cell " << i;
    for (uint16_t i = active; i < spigot_cells; ++i)
        ASSERT_EQ(cells[i], 2000) << "cell " << i;
}

TEST(Spigot, WholeRunGivesTheMarkedGroups)
{
    std::vector<uint16_t> cells(spigot_cells);
    spigot_fill(cells.data());
    std::vector<uint16_t> groups;
    for (uint16_t active = spigot_cells; active > 0; active -= spigot_step)
        groups.push_back(spigot_group(cells.data(), spigot_sweep(cells.data(), active)));
    ASSERT_EQ(groups.size(), 2216u);
    EXPECT_EQ(groups[9 - 1], 288);
    EXPECT_EQ(groups[192 - 1], 9999);
    EXPECT_EQ(groups[1959 - 1], 6);
    EXPECT_EQ(groups.back(), 2441);
    EXPECT_EQ(cells[0], 8584);
    for (uint16_t g : groups)
        EXPECT_LE(g, 9999);
}

}  // namespace
