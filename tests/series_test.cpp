// The series engine: how many passes it runs and what its progress line shows.
#include "series.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// One pass of the progress display: the length shown for each label.
using Pass = std::map<int, int>;

// A progress stream cut into its passes; every pass must end with "\r" and
// consist of ten-character fields "  L: nnnnn".
std::vector<Pass> read_passes(const std::string& stream)
{
    std::vector<Pass> passes;
    size_t start = 0;
    for (size_t end; (end = stream.find('\r', start)) != std::string::npos; start = end + 1) {
        std::string line = stream.substr(start, end - start);
        EXPECT_EQ(line.size() % 10, 0u) << line;
        Pass pass;
        for (size_t at = 0; at + 10 <= line.size(); at += 10) {
            std::string field = line.substr(at, 10);
            EXPECT_EQ(field.substr(0, 2), "  ");
            EXPECT_EQ(field.substr(3, 2), ": ");
            pass[field[2] - '0'] = std::stoi(field.substr(5));
        }
        passes.push_back(pass);
    }
    EXPECT_EQ(start, stream.size()) << "the stream must end with a pass";
    EXPECT_EQ(stream.find('\n'), std::string::npos);
    return passes;
}

struct SeriesRun {
    std::vector<Pass> passes;
    std::vector<uint16_t> total;
    uint16_t total_length;
};

SeriesRun run_series(uint16_t precision_words)
{
    std::vector<std::vector<uint16_t>> arrays(6, std::vector<uint16_t>(precision_words));
    Fraction f[6];
    for (int i = 0; i < 6; ++i)
        f[i] = Fraction{arrays[i].data(), 0};
    testing::internal::CaptureStderr();
    sum_series(f[0], f[1], f[2], f[3], f[4], f[5], precision_words);
    std::string stream = testing::internal::GetCapturedStderr();
    return SeriesRun{read_passes(stream), arrays[5], f[5].length};
}

struct ProgressCase {
    uint16_t precision_words;
    size_t pass_count;
    std::map<size_t, Pass> shown;  // pass number (from 1) -> its fields
};

const ProgressCase progress_cases[] = {
    {1, 2, {{1, {{1, 1}, {2, 0}}}, {2, {{1, 0}}}}},
    {2, 4, {{1, {{1, 2}, {2, 1}, {3, 1}, {4, 0}}}, {2, {{1, 1}, {2, 0}}}, {4, {{1, 0}}}}},
    {3, 5, {{5, {{1, 1}}}}},
    {22,
     37,
     {{1, {{1, 22}, {2, 21}, {3, 21}, {4, 20}}},
      {13, {{1, 15}, {2, 8}, {3, 5}, {4, 0}}},
      {14, {{1, 14}, {2, 7}, {3, 4}}},
      {17, {{1, 12}, {2, 3}, {3, 0}}},
      {20, {{1, 11}, {2, 0}}},
      {21, {{1, 10}}},
      {36, {{1, 1}}},
      {37, {{1, 0}}}}},
};

class SeriesProgress : public testing::TestWithParam<ProgressCase> {};

TEST_P(SeriesProgress, ShowsTheShrinkingTerms)
{
    const ProgressCase& c = GetParam();
    SeriesRun run = run_series(c.precision_words);
    ASSERT_EQ(run.passes.size(), c.pass_count);
    for (const auto& [number, fields] : c.shown)
        EXPECT_EQ(run.passes[number - 1], fields) << "pass " << number;
    for (size_t i = 1; i < run.passes.size(); ++i) {
        // A term once gone from the line never comes back, and lengths never grow.
        for (const auto& [label, length] : run.passes[i]) {
            ASSERT_TRUE(run.passes[i - 1].count(label)) << "pass " << i + 1;
            EXPECT_LE(length, run.passes[i - 1].at(label));
        }
    }
    EXPECT_EQ(run.total_length, c.precision_words);
}

INSTANTIATE_TEST_SUITE_P(Widths, SeriesProgress, testing::ValuesIn(progress_cases),
                         [](const testing::TestParamInfo<ProgressCase>& p) {
                             return "words_" + std::to_string(p.param.precision_words);
                         });

}  // namespace
