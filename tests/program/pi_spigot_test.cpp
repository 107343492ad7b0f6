// pi-spigot as a user runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "pi_text.h"
#include "run_program.h"

namespace {

const std::string program = PI_SPIGOT_PROGRAM;

// The 3 and the first 8864 decimals of pi, with no point.
std::string pi_digits()
{
    return "3" + pi_text().substr(2, 8864);
}

TEST(PiSpigot, PrintsTheFirst8865DigitsWhateverTheArguments)
{
    const std::string digits = pi_digits();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"100"}, {"-x", "two words", ""}}) {
        Outcome outcome = run_program(program, arguments);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(outcome.out == digits) << "the digits differ from pi's";
        EXPECT_EQ(outcome.out.size(), 8865u);
        EXPECT_EQ(outcome.out.substr(outcome.out.size() - 9), "302824418");
        EXPECT_EQ(outcome.err, "");
    }
}

// How far into a run of pi-spigot on one processor its first group comes:
// the time from the start to the first group, over the time to the end of
// its output.
double first_group_share()
{
    const auto start = std::chrono::steady_clock::now();
    Child child = start_program(TASKSET, {"-c", processors(1), program});
    char first[4];
    size_t got = 0;
    while (got < sizeof first) {
        ssize_t n = read(child.out, first + got, sizeof first - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    const auto first_group = std::chrono::steady_clock::now();
    EXPECT_EQ(std::string(first, got), "3141");
    char rest[65536];
    while (read(child.out, rest, sizeof rest) > 0) {
    }
    const auto end = std::chrono::steady_clock::now();
    close(child.out);
    close(child.err);
    int status = 0;
    waitpid(child.pid, &status, 0);
    const std::chrono::duration<double> to_first = first_group - start, to_end = end - start;
    return to_first / to_end;
}

// The first group comes after one pass of 2216: on one processor, where the
// writes cannot overlap the passes of other threads, 0.29 to 0.33 of the way
// into a run here, the starts of taskset and of the program included. One
// that wrote its groups only once it had found them all sent the first 0.66
// to 0.68 of the way, its 2217 writes taking the rest. Three tries: a test
// process that the system holds back from its processor, as on a machine
// running tests side by side, may read the first group late.
TEST(PiSpigot, GroupsArriveWhileItRuns)
{
    if (!tool_found(TASKSET))
        GTEST_SKIP() << "no taskset";
    double least = 1;
    for (int attempt = 0; attempt < 3 && least >= 0.5; ++attempt)
        least = std::min(least, first_group_share());
    EXPECT_LT(least, 0.5) << "the first group came at the end";
}

// The table, the reciprocals of its radixes, then the wavefront's state.
TEST(PiSpigot, WithoutItsMemoryPrintsNothing)
{
    for (const char* failing : {"PI_FAIL_ALLOCATION=1", "PI_FAIL_ALLOCATION=2", "PI_FAIL_ALLOCATION=3"}) {
        Outcome outcome = run_program(PI_SPIGOT_FAILING_MEMORY, {}, Stream::captured, Stream::captured, {failing});
        EXPECT_EQ(outcome.status, 1) << failing;
        EXPECT_EQ(outcome.err, "not enough memory!\n");
        EXPECT_EQ(outcome.out, "");
    }
}

// pi-spigot as it is, and pinned to one processor: the command and its arguments.
std::vector<std::vector<std::string>> pinned_and_not()
{
    return {{program}, {TASKSET, "-c", processors(1), program}};
}

TEST(PiSpigot, OnOneProcessorAndOnAllPrintsTheSameBytes)
{
    if (!tool_found(TASKSET))
        GTEST_SKIP() << "no taskset";
    for (const std::vector<std::string>& command : pinned_and_not()) {
        Outcome outcome = run_program(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(outcome.out == pi_digits()) << command.size() << " words of command";
        EXPECT_EQ(outcome.err, "");
    }
}

// Each group goes out in a write of its own, never split and never merged:
// 2216 groups and the last digit.
TEST(PiSpigot, WritesEachGroupOnce)
{
    if (!tool_found(TASKSET) || !tool_found(STRACE))
        GTEST_SKIP() << "no taskset or strace";
    const std::string log = testing::TempDir() + "pi-spigot-writes.log";
    for (const std::vector<std::string>& command : pinned_and_not()) {
        std::vector<std::string> arguments = {"-f", "-qq", "-e", "trace=write", "-o", log};
        arguments.insert(arguments.end(), command.begin(), command.end());
        // LeakSanitizer, in a sanitized build, cannot work under strace.
        Outcome outcome = run_program(STRACE, arguments, Stream::captured, Stream::captured, {"ASAN_OPTIONS=detect_leaks=0"});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        std::istringstream lines(read_file(log));
        int writes = 0;
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find("write(1, \"");
            if (at == std::string::npos)
                continue;
            ++writes;
            const size_t length = line.find('"', at + 10) - (at + 10);
            EXPECT_TRUE(length == 4 || (length == 1 && writes == 2217)) << line;
        }
        EXPECT_EQ(writes, 2217) << command.size() << " words of command";
    }
}

// The same bytes whatever the processor offers: qemu runs the program as a
// Haswell (AVX2 and FMA, no AVX-512; without the system features that qemu
// lacks, which it would warn about) and as the x86-64 baseline (no AVX).
TEST(PiSpigot, OnEveryProcessorLevelPrintsTheSameBytes)
{
    if (!tool_found(QEMU_X86_64))
        GTEST_SKIP() << "no qemu-x86_64 for this build";
    for (const char* cpu : {"Haswell,-pcid,-x2apic,-tsc-deadline,-hle,-invpcid,-rtm", "qemu64"}) {
        Outcome outcome = run_program(QEMU_X86_64, {"-cpu", cpu, program});
        EXPECT_EQ(outcome.status, 0) << cpu;
        EXPECT_TRUE(outcome.out == pi_digits()) << cpu;
        EXPECT_EQ(outcome.err, "") << cpu;
    }
}

// However many of its threads start, pi-spigot prints the same digits.
TEST(PiSpigot, AThreadThatCannotStartIsNoFailure)
{
    for (const char* started : {"PI_THREADS_STARTED=0", "PI_THREADS_STARTED=1", "PI_THREADS_STARTED=2"}) {
        Outcome outcome = run_program(PI_SPIGOT_FAILING_THREADS, {}, Stream::captured, Stream::captured, {started});
        EXPECT_EQ(outcome.status, 0) << started;
        EXPECT_TRUE(outcome.out == pi_digits()) << started;
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(PiSpigot, ANotWritableOutputIsReported)
{
    for (Stream out : {Stream::full_device, Stream::closed}) {
        Outcome outcome = run_program(program, {}, out);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, "cannot write the digits!\n");
    }
}

}  // namespace
