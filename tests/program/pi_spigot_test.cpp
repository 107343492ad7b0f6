// pi-spigot as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string program = PI_SPIGOT_PROGRAM;

// The 3 and the first 8864 decimals of pi, with no point.
std::string pi_digits()
{
    std::string text = read_file(PI_DIGITS_FILE);
    return "3" + text.substr(2, 8864);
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

TEST(PiSpigot, GroupsArriveWhileItRuns)
{
    Child child = start_program(program, {});
    char first[4];
    size_t got = 0;
    while (got < sizeof first) {
        ssize_t n = read(child.out, first + got, sizeof first - got);
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    // The first group comes after one pass of 2216: the program must still be at work.
    int status = 0;
    EXPECT_EQ(waitpid(child.pid, &status, WNOHANG), 0) << "the first group came only at the end";
    EXPECT_EQ(std::string(first, 4), "3141");
    char rest[65536];
    while (read(child.out, rest, sizeof rest) > 0) {
    }
    close(child.out);
    close(child.err);
    waitpid(child.pid, &status, 0);
}

TEST(PiSpigot, WithoutItsTablePrintsNothing)
{
    Outcome outcome = run_program(PI_SPIGOT_FAILING_MEMORY, {}, Stream::captured, Stream::captured,
                                  {"PI_FAIL_ALLOCATION=1"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "not enough memory!\n");
    EXPECT_EQ(outcome.out, "");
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
