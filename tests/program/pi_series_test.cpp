// pi-series as a user runs it: arguments, exit status, both streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "pi_text.h"
#include "run_program.h"

namespace {

const std::string program = PI_SERIES_PROGRAM;

std::string pi_prefix(size_t decimals)
{
    return pi_text().substr(0, 2 + decimals);
}

// The progress display of a request as the passes one after the other draw
// it, on one thread: that of pi-series-in-turn, which is otherwise the program.
// Every engine, on every thread count, draws the same bytes.
std::string progress_in_turn(const std::vector<std::string>& arguments)
{
    Outcome outcome = run_program(PI_SERIES_IN_TURN, arguments);
    EXPECT_EQ(outcome.status, 0) << "the passes in turn";
    return outcome.err;
}

const std::string too_many_arguments = "too many arguments (only one number allowed)!\n";
const std::string too_many_decimals = "number of decimals may not exceed 94835!\n";
const std::string not_a_number = "parameter must be the number of decimals!\n";

struct RejectedCase {
    std::vector<std::string> arguments;
    int status;
    const std::string& message;
};

const RejectedCase rejected_cases[] = {
    {{"1", "2"}, 1, too_many_arguments},
    {{"x", "y", "z"}, 1, too_many_arguments},
    {{"94836"}, 2, too_many_decimals},
    {{"100000"}, 2, too_many_decimals},
    {{"99999"}, 2, too_many_decimals},
    {{"99999x"}, 2, too_many_decimals},
    {{"4294967296"}, 2, too_many_decimals},
    {{"9x"}, 3, not_a_number},
    {{"x9"}, 3, not_a_number},
    {{"+5"}, 3, not_a_number},
    {{"-5"}, 3, not_a_number},
    {{"1e3"}, 3, not_a_number},
    {{"5.0"}, 3, not_a_number},
    {{"1 2"}, 3, not_a_number},
    {{" 12"}, 3, not_a_number},
    {{"12\xb5"}, 3, not_a_number},
    {{"\xff"}, 3, not_a_number},
};

class Rejected : public testing::TestWithParam<RejectedCase> {};

TEST_P(Rejected, WithItsMessageAndStatus)
{
    const RejectedCase& c = GetParam();
    Outcome outcome = run_program(program, c.arguments);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.message);
    EXPECT_EQ(outcome.out, "");
}

INSTANTIATE_TEST_SUITE_P(CommandLines, Rejected, testing::ValuesIn(rejected_cases),
                         [](const testing::TestParamInfo<RejectedCase>& p) { return std::to_string(p.index); });

struct AcceptedCase {
    std::string argument;
    size_t decimals;
};

const AcceptedCase accepted_cases[] = {
    {"0", 0}, {"000", 0}, {"", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6},
    {"7", 7}, {"8", 8}, {"65", 65}, {"0000000000100", 100}, {"760", 760}, {"764", 764},
    {"1000", 1000}, {"4999", 4999}, {"761", 761}, {"762", 762}, {"763", 763},
};

class Accepted : public testing::TestWithParam<AcceptedCase> {};

TEST_P(Accepted, PrintsTheDecimalsOfPi)
{
    const AcceptedCase& c = GetParam();
    Outcome outcome = run_program(program, {c.argument});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, pi_prefix(c.decimals));
    EXPECT_FALSE(outcome.err.empty()) << "the progress display";
    EXPECT_EQ(outcome.err.back(), '\r');
    EXPECT_TRUE(outcome.err == progress_in_turn({c.argument})) << "the progress differs from the passes in turn";
}

INSTANTIATE_TEST_SUITE_P(Requests, Accepted, testing::ValuesIn(accepted_cases),
                         [](const testing::TestParamInfo<AcceptedCase>& p) { return "argument_" + std::to_string(p.index); });

TEST(Decimals, KeepTheLeadingZerosOfAGroup)
{
    // The 17th group, decimals 65 to 68, has the value 781.
    Outcome outcome = run_program(program, {"68"});
    EXPECT_EQ(outcome.out.substr(2 + 64), "0781");
}

TEST(Decimals, AreCutNotRounded)
{
    // pi's decimals 761 to 767 are 4999999: rounding would end in 5000.
    Outcome outcome = run_program(program, {"764"});
    EXPECT_EQ(outcome.out.substr(outcome.out.size() - 4), "4999");
}

// The number of times the progress display starts over: the length of term1
// only ever falls within one computation.
int restarts(const std::string& progress)
{
    int count = 0;
    int previous = 0;
    for (size_t at = 0; (at = progress.find("  1: ", at)) != std::string::npos; at += 5) {
        int length = std::stoi(progress.substr(at + 5, 5));
        count += length > previous && previous != 0;
        previous = length;
    }
    return count;
}

// Requests whose decimals, as first taken out of the series' sum, are one unit
// off pi's or too close to a digit boundary to tell.
struct CloseCallCase {
    int32_t decimals;
    int words;  // of the first computation
    const char* what;
    int computations;
};

const CloseCallCase close_calls[] = {
    {2805, 583, "one unit low", 1},
    {1384, 288, "one unit high", 1},
    {2949, 613, "one unit high", 1},
    {53815, 11174, "one unit low", 1},
    {56987, 11833, "one unit high", 1},
    {761, 159, "too close to tell, and one unit high", 2},
    {854, 178, "too close to tell", 2},
    {2338, 486, "too close to tell", 2},
    {22398, 4651, "too close to tell", 2},
    {100, 22, "right at once", 1},
};

class CloseCall : public testing::TestWithParam<CloseCallCase> {};

TEST_P(CloseCall, EndsWithPisOwnDecimals)
{
    const CloseCallCase& c = GetParam();
    Outcome outcome = run_program(program, {std::to_string(c.decimals)});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, pi_prefix(c.decimals)) << c.what;
    EXPECT_TRUE(outcome.err == progress_in_turn({std::to_string(c.decimals)}))
        << "the progress differs from the passes in turn";
    EXPECT_EQ(restarts(outcome.err) + 1, c.computations);
    char first[24];
    std::snprintf(first, sizeof first, "  1: %5d", c.words);
    EXPECT_EQ(outcome.err.rfind(first, 0), 0u) << "the first computation takes the words the decimals need";
    if (c.computations == 2) {
        std::snprintf(first, sizeof first, "\r  1: %5d", c.words + 1);
        EXPECT_NE(outcome.err.find(first), std::string::npos) << "the second takes one word more";
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, CloseCall, testing::ValuesIn(close_calls),
                         [](const testing::TestParamInfo<CloseCallCase>& p) {
                             return "decimals_" + std::to_string(p.param.decimals);
                         });

// Every request below 3000, a hundred to a test: pi's decimals, and the
// progress display of the passes in turn.
class EveryRequest : public testing::TestWithParam<int32_t> {};

TEST_P(EveryRequest, PrintsPisOwnDecimals)
{
    for (int32_t decimals = GetParam(); decimals < GetParam() + 100; ++decimals) {
        Outcome outcome = run_program(program, {std::to_string(decimals)});
        ASSERT_EQ(outcome.status, 0);
        ASSERT_TRUE(outcome.out == pi_prefix(decimals)) << decimals << " decimals";
        ASSERT_TRUE(outcome.err == progress_in_turn({std::to_string(decimals)}))
            << decimals << " decimals: the progress differs from the passes in turn";
    }
}

INSTANTIATE_TEST_SUITE_P(Below3000, EveryRequest, testing::Range(0, 3000, 100),
                         [](const testing::TestParamInfo<int32_t>& p) { return "from_" + std::to_string(p.param); });

TEST(SampledRequests, PrintPisOwnDecimals)
{
    std::mt19937 random(94835);
    std::uniform_int_distribution<int32_t> request(3000, 94834);
    for (int i = 0; i < 12; ++i) {
        int32_t decimals = request(random);
        Outcome outcome = run_program(program, {std::to_string(decimals)});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(outcome.out == pi_prefix(decimals)) << decimals << " decimals";
        if (PI_IN_TURN_AT_SPEED) {
            EXPECT_TRUE(outcome.err == progress_in_turn({std::to_string(decimals)}))
                << decimals << " decimals: the progress differs from the passes in turn";
        }
    }
}

// Without an argument the program gives its most: 94835 decimals in 32767 passes.
TEST(WholeRun, WithoutAnArgumentPrintsAllItCan)
{
    Outcome outcome = run_program(program, {});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out == pi_prefix(94835)) << "the decimals differ from pi's";
    EXPECT_EQ(outcome.out.size(), 2u + 94835);
    EXPECT_EQ(outcome.err.substr(0, 41), "  1: 19691  2: 19690  3: 19690  4: 19689\r");
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\r'), 32767);
    EXPECT_EQ(outcome.err.find('\n'), std::string::npos);
    EXPECT_EQ(outcome.err.substr(outcome.err.size() - 12), "\r  1:     1\r");
    EXPECT_TRUE(outcome.err == progress_in_turn({})) << "the progress differs from the passes in turn";
}

// Pinned to one processor, the program runs on the calling thread alone; on
// three and on all, on threads of its own: the same bytes on both streams,
// and the same status.
TEST(Threads, OneThreeAndAllProcessorsGiveTheSameBytes)
{
    if (!tool_found(TASKSET))
        GTEST_SKIP() << "no taskset";
    for (int32_t decimals : {0, 5, 100, 761, 854, 3000, 9856, 9857, 14800, 22398, 30001, 53815, 94835}) {
        const std::string argument = std::to_string(decimals);
        Outcome all = run_program(program, {argument});
        EXPECT_EQ(all.status, 0);
        EXPECT_TRUE(all.out == pi_prefix(decimals)) << decimals << " decimals";
        for (int count : {1, 3}) {
            Outcome some = run_program(TASKSET, {"-c", processors(count), program, argument});
            EXPECT_EQ(some.status, 0);
            EXPECT_TRUE(some.out == all.out) << decimals << " decimals on " << count << " processors";
            EXPECT_TRUE(some.err == all.err) << decimals << " decimals on " << count << " processors: the progress differs";
        }
    }
}

// The same bytes whatever the processor offers: natively (on AVX-512, AVX2 or
// neither), and under qemu as a Haswell (AVX2 and FMA, no AVX-512; without
// the system features that qemu lacks, which it would warn about), where it
// takes the AVX2 lanes, and as the x86-64 baseline (no AVX), where it divides
// word by word. qemu emulates the
// vectors' arithmetic slowly: a whole run as a Haswell takes some six minutes
// of processor time, so the Haswell runs stop at 22398 decimals.
TEST(Threads, EveryProcessorLevelGivesTheSameBytes)
{
    if (!tool_found(QEMU_X86_64))
        GTEST_SKIP() << "no qemu-x86_64 for this build";
    const char* haswell = "Haswell,-pcid,-x2apic,-tsc-deadline,-hle,-invpcid,-rtm";
    for (int32_t decimals : {0, 1, 7, 761, 854, 3000, 9856, 9857, 15001, 22398, 53815, 94835}) {
        const std::string argument = std::to_string(decimals);
        Outcome native = run_program(program, {argument});
        for (const char* cpu : {haswell, "qemu64"}) {
            if (cpu == haswell && decimals > 22398)
                continue;
            Outcome outcome = run_program(QEMU_X86_64, {"-cpu", cpu, program, argument});
            EXPECT_EQ(outcome.status, 0) << cpu << ", " << decimals << " decimals";
            EXPECT_TRUE(outcome.out == pi_prefix(decimals)) << cpu << ", " << decimals << " decimals";
            EXPECT_TRUE(outcome.err == native.err) << cpu << ", " << decimals << " decimals: the progress differs";
        }
    }
}

// However many of its threads start, the program prints the same bytes.
TEST(Threads, AThreadThatCannotStartIsNoFailure)
{
    const std::string whole = run_program(program, {"30001"}).err;
    for (const char* started : {"PI_THREADS_STARTED=0", "PI_THREADS_STARTED=1", "PI_THREADS_STARTED=2"}) {
        Outcome outcome = run_program(PI_SERIES_FAILING_THREADS, {"30001"}, Stream::captured, Stream::captured, {started});
        EXPECT_EQ(outcome.status, 0) << started;
        EXPECT_TRUE(outcome.out == pi_prefix(30001)) << started;
        EXPECT_TRUE(outcome.err == whole) << started;
    }
}

// The message comes after the whole progress display, on a line of its own,
// so that the last progress stays readable above it on a terminal.
TEST(Failure, ANotWritableOutputIsReportedBelowTheProgress)
{
    for (const char* decimals : {"0", "100", "1000"}) {
        const std::string progress = progress_in_turn({decimals});
        for (Stream out : {Stream::full_device, Stream::closed}) {
            Outcome outcome = run_program(program, {decimals}, out);
            EXPECT_EQ(outcome.status, 5) << decimals;
            EXPECT_EQ(outcome.err, progress + "\ncannot write the decimals!\n") << decimals;
        }
    }
}

// 761 decimals lie so close to a digit boundary that they are worked out
// again with a word more: memory that fails for that second round is
// reported, like a failed write, below the first round's progress.
TEST(Failure, MemoryThatFailsAfterTheProgressIsReportedBelowIt)
{
    const std::string message = "not enough memory!\n";
    for (int failing = 1; failing <= 16; ++failing) {
        Outcome outcome = run_program(PI_SERIES_FAILING_MEMORY, {"761"}, Stream::captured, Stream::captured,
                                      {"PI_FAIL_ALLOCATION=" + std::to_string(failing)});
        EXPECT_EQ(outcome.status, 4) << "allocation " << failing << " failing";
        EXPECT_EQ(outcome.out, "");
        if (outcome.err == message)
            continue;
        ASSERT_GT(outcome.err.size(), message.size() + 1) << "allocation " << failing << " failing";
        const std::string progress = outcome.err.substr(0, outcome.err.size() - message.size() - 1);
        EXPECT_EQ(outcome.err, progress + "\n" + message);
        EXPECT_EQ(progress.back(), '\r');
        EXPECT_EQ(progress.find('\n'), std::string::npos);
        return;
    }
    ADD_FAILURE() << "no allocation of the second round failed";
}

TEST(Failure, ANotWritableProgressDisplayIsIgnored)
{
    Outcome outcome = run_program(program, {"1000"}, Stream::captured, Stream::full_device);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, pi_prefix(1000));
}

// The test build whose memory fails on request, logging what it takes and
// releases: six fractions and the text the decimals are taken into, the state
// of the series' engine where it takes one (on more than one thread, or for
// the lanes), and on more than one thread that of the decimal sweeps'.
TEST(Failure, EachAllocationThatFailsReleasesTheOthersNewestFirst)
{
    const std::string log_path = testing::TempDir() + "pi-series-allocations.log";
    struct Case {
        const char* decimals;
        int failing;
    };
    std::vector<Case> cases;
    for (int failing = 1; failing <= 7; ++failing)
        cases.push_back({"100", failing});
    for (int failing = 8; failing <= 9; ++failing)
        cases.push_back({"20000", failing});
    for (const Case& c : cases) {
        std::remove(log_path.c_str());
        Outcome outcome = run_program(PI_SERIES_FAILING_MEMORY, {c.decimals}, Stream::captured, Stream::captured,
                                      {"PI_FAIL_ALLOCATION=" + std::to_string(c.failing),
                                       "PI_ALLOCATION_LOG=" + log_path});
        if (c.failing > 7 && outcome.status == 0) {
            std::printf("one processor: no state of the decimal sweeps, nor perhaps of the series\n");
            continue;
        }
        EXPECT_EQ(outcome.status, 4);
        EXPECT_EQ(outcome.err, "not enough memory!\n");
        EXPECT_EQ(outcome.out, "");
        std::string expected;
        for (int i = 1; i < c.failing; ++i)
            expected += "take " + std::to_string(i) + "\n";
        for (int i = c.failing - 1; i >= 1; --i)
            expected += "release " + std::to_string(i) + "\n";
        EXPECT_EQ(read_file(log_path), expected) << "allocation " << c.failing << " failing";
    }
}

TEST(Memory, IsTakenBeforeEachComputationAndReleasedNewestFirst)
{
    const std::string log_path = testing::TempDir() + "pi-series-run.log";
    for (int32_t decimals : {100, 854}) {
        std::remove(log_path.c_str());
        Outcome outcome = run_program(PI_SERIES_FAILING_MEMORY, {std::to_string(decimals)}, Stream::captured,
                                      Stream::captured, {"PI_ALLOCATION_LOG=" + log_path});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, pi_prefix(decimals));
        // Six fractions and the text, and the series' state where the engine
        // takes one: on one thread, only the lanes do.
        const std::string log = read_file(log_path);
        const int blocks = static_cast<int>(std::count(log.begin(), log.begin() + log.find("release"), '\n'));
        EXPECT_TRUE(blocks == 7 || blocks == 8) << blocks << " blocks";
        std::string expected;
        // 854 decimals lie too close to a digit boundary for one computation.
        for (int computation = 0, first = 1; computation < (decimals == 854 ? 2 : 1); ++computation, first += blocks) {
            for (int i = first; i < first + blocks; ++i)
                expected += "take " + std::to_string(i) + "\n";
            for (int i = first + blocks - 1; i >= first; --i)
                expected += "release " + std::to_string(i) + "\n";
        }
        EXPECT_EQ(log, expected) << decimals << " decimals";
    }
}

}  // namespace

namespace {

// The fast arithmetic against the straightforward one over whole runs of the
// series, the fast one on 1, 2, 3, 5 and 8 threads and the straightforward one
// on 3 as well, the wavefront on each: the same words of total, the same
// drift, the same progress display.
class SameSeries : public testing::TestWithParam<int> {};

TEST_P(SameSeries, OnBothArithmeticsAndEveryThreadCount)
{
    const std::string words = std::to_string(GetParam());
    Outcome straightforward = run_program(SERIES_DUMP_REFERENCE, {words});
    ASSERT_EQ(straightforward.status, 0);
    struct Build {
        const char* program;
        const char* name;
        const char* threads;
    };
    const Build builds[] = {{SERIES_DUMP, "fast", "1"}, {SERIES_DUMP, "fast", "2"}, {SERIES_DUMP, "fast", "3"},
                            {SERIES_DUMP, "fast", "5"}, {SERIES_DUMP, "fast", "8"},
                            {SERIES_DUMP_REFERENCE, "straightforward", "3"}};
    for (const Build& build : builds) {
        Outcome run = run_program(build.program, {words, build.threads});
        const std::string which = std::string(build.name) + " at " + words + " words, " + build.threads + " threads";
        ASSERT_EQ(run.status, 0) << which;
        EXPECT_TRUE(run.out == straightforward.out) << "total differs: " << which;
        EXPECT_TRUE(run.err == straightforward.err) << "the progress differs: " << which;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, SameSeries,
                         testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 16, 17, 22, 31, 64, 100, 159, 1001, 4099,
                                         19691),
                         [](const testing::TestParamInfo<int>& p) { return "words_" + std::to_string(p.param); });

}  // namespace
