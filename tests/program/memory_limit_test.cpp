// Both programs under a limit on their address space (ulimit -v), from too
// little for the loader to map them up to enough for the whole run, and under
// a limit on their stack (ulimit -s).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pi_text.h"
#include "run_program.h"

namespace {

struct LimitCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    int no_memory_status;
    std::string expected;  // stdout of a complete run
};

std::vector<LimitCase> limit_cases()
{
    const std::string& pi = pi_text();
    return {
        {"pi_series", PI_SERIES_PROGRAM, {"94835"}, 4, pi.substr(0, 2 + 94835)},
        {"pi_spigot", PI_SPIGOT_PROGRAM, {}, 1, "3" + pi.substr(2, 8864)},
    };
}

class UnderAMemoryLimit : public testing::TestWithParam<LimitCase> {};

// Below what start-up needs, the loader fails with its own message (status
// 127). From the lowest limit at which the program starts, a run either lacks
// memory and says so, with nothing on stdout, or is complete: no crash, no
// other status, at any limit, and once complete it stays so.
TEST_P(UnderAMemoryLimit, FailsWithItsMessageOrRunsWhole)
{
    if (!PI_LIMITS_HOLD)
        GTEST_SKIP() << "a static or sanitized build: the C library's start-up or the sanitizer's maps fail";
    const LimitCase& c = GetParam();
    const unsigned long page = 4096;
    bool started = false;
    bool lacked_memory = false;
    for (unsigned long limit = 256 * page;; limit += page) {
        ASSERT_LT(limit, 64ul << 20) << "never ran whole";
        Outcome outcome = run_program(c.program, c.arguments, Stream::captured, Stream::captured, {}, limit);
        if (!started && outcome.status == 127) {
            EXPECT_EQ(outcome.out, "");
            continue;
        }
        started = true;
        if (outcome.status == c.no_memory_status) {
            ASSERT_EQ(outcome.err, "not enough memory!\n") << "at " << limit << " bytes";
            ASSERT_EQ(outcome.out, "") << "at " << limit << " bytes";
            lacked_memory = true;
            continue;
        }
        ASSERT_EQ(outcome.status, 0) << "at " << limit << " bytes: " << outcome.err;
        EXPECT_TRUE(outcome.out == c.expected) << "at " << limit << " bytes";
        break;
    }
    EXPECT_TRUE(lacked_memory) << "no limit let the program start without its memory";
}

INSTANTIATE_TEST_SUITE_P(Programs, UnderAMemoryLimit, testing::ValuesIn(limit_cases()),
                         [](const testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });

// With a stack of 32 KB for each thread (ulimit -s), the whole run: the state
// of the threads' work comes from the heap.
class UnderAStackLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(UnderAStackLimit, RunsWhole)
{
    if (!PI_LIMITS_HOLD)
        GTEST_SKIP() << "a static or sanitized build: the sanitizer's own stack needs more";
    const LimitCase& c = GetParam();
    std::vector<std::string> arguments = {"-c", "ulimit -s 32 && exec \"$0\" \"$@\"", c.program};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    Outcome outcome = run_program("/bin/sh", arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(outcome.out == c.expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, UnderAStackLimit, testing::ValuesIn(limit_cases()),
                         [](const testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });

}  // namespace
