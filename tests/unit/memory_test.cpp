// take_lines: blocks on a 64-byte line of their own, zero-filled, for sizes
// around the line's.
#include "memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class TakeLines : public testing::TestWithParam<std::size_t> {};

TEST_P(TakeLines, StartsOnALineZeroFilledToTheLinesEnd)
{
    const std::size_t bytes = GetParam();
    const std::size_t rounded = (bytes + line_bytes - 1) / line_bytes * line_bytes;
    // Several blocks at once, so that each is cut from the C library's memory
    // at another offset.
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 8; ++i) {
        auto* block = static_cast<unsigned char*>(take_lines(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % line_bytes, 0u);
        for (std::size_t at = 0; at < rounded; ++at)
            ASSERT_EQ(block[at], 0) << "byte " << at;
        // The whole of the lines is the block's: writing it spoils nothing
        // (AddressSanitizer and valgrind would tell).
        std::memset(block, 0xff, rounded);
        blocks.push_back(block);
    }
    for (unsigned char* block : blocks)
        release_lines(block);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TakeLines, testing::Values(0, 1, 8, 63, 64, 65, 1000, 39382, 100000));

}  // namespace
