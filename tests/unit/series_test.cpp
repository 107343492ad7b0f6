// The series engine: how many passes it runs and what its progress line shows.
#include "series/in_turn.h"
#include "series/lanes.h"
#include "series/replay.h"
#include "series/series.h"
#include "series/wavefront.h"
#include "series/wavefront_passes.h"

#include "pi_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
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

// The first 64-byte line in a buffer of 64 bytes more than needed.
void* aligned_to_line(std::vector<char>& buffer)
{
    void* at = buffer.data();
    std::size_t space = buffer.size();
    return std::align(64, buffer.size() - 64, at, space);
}

struct SeriesRun {
    std::vector<Pass> passes;
    std::string stream;  // the progress display as written
    std::vector<uint16_t> total;
    uint16_t total_length;
    double drift;
};

// How the passes run: one after the other, as a wavefront on a number of
// threads (1: the calling thread's own), or as the lanes of vectors likewise,
// on a level.
enum class Way { passes_in_turn, wavefront, lanes };

struct Engine {
    Way way;
    Level level;  // the lanes'
};

constexpr Engine passes_in_turn{Way::passes_in_turn, level_plain};

std::string engine_name(const Engine& engine)
{
    return engine.way == Way::wavefront        ? "wavefront"
           : engine.way == Way::passes_in_turn ? "passes_in_turn"
                                               : std::string("lanes_") + level_table[engine.level].name;
}

SeriesRun run_series(uint16_t precision_words, Engine engine = passes_in_turn, int threads = 1)
{
    std::vector<uint16_t> arrays[series_fraction_count];
    SeriesFractions fractions{};
    for (int i = 0; i < series_fraction_count; ++i) {
        arrays[i].assign(series_array_words(precision_words), 0);
        series_fraction(fractions, i).words = arrays[i].data();
    }
    testing::internal::CaptureStderr();
    Replay replay = set_up_series(fractions, precision_words);
    if (engine.way == Way::passes_in_turn) {
        run_passes_in_turn(fractions, replay);
    } else if (engine.way == Way::wavefront) {
        std::vector<char> memory(series_wavefront_bytes() + 64);
        run_wavefront(fractions, precision_words, threads, replay, aligned_to_line(memory));
    } else {
        std::vector<char> memory(lanes_bytes(precision_words) + 64);
        run_lanes(engine.level, fractions, precision_words, threads, replay, aligned_to_line(memory));
    }
    const double drift = replay.drift;
    std::string stream = testing::internal::GetCapturedStderr();
    const Fraction& total = fractions.total;
    // The words above precision_words are zero, whatever the engine.
    for (size_t i = precision_words; i < arrays[0].size(); ++i)
        EXPECT_EQ(total.words[i], 0) << "word " << i << " above the precision";
    return SeriesRun{read_passes(stream), stream,
                     std::vector<uint16_t>(total.words, total.words + precision_words), total.length, drift};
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

// The wavefront and the lanes against the passes one after the other: the
// same total, the same drift to the bit and the same progress bytes, on every
// thread count. The widths take in a few words and a single row, many blocks,
// blocks that the width does not divide evenly (a wavefront block is a
// sixtieth of the width, rounded up to 8 limbs and at most 128; a block of
// the lanes is 128 rows on threads, 256 on one, or a 128th of the rows), the
// full width, runs that end on term1 and on the combined term, and runs whose
// last batch starts with term1 one word long (below).
// The passes one after the other for a width, run once for all the cases.
const SeriesRun& in_turn_run(uint16_t precision_words)
{
    static std::map<uint16_t, SeriesRun> runs;
    auto found = runs.find(precision_words);
    if (found == runs.end())
        found = runs.emplace(precision_words, run_series(precision_words)).first;
    return found->second;
}

// Widths whose last batch starts with term1 one word long, and so ends in its
// first pass or its second: the batch looks for its lengths, and finds the
// end, in the one word of term1 that the batch before left. A batch of the
// lanes is 32 passes, of the wavefront 64, and term1 loses some 0.6 words a
// pass: such widths come every 19 or 20 words for the lanes, every other one
// of them for the wavefront too; here the first few, and some of many blocks.
struct OneWordCase {
    uint16_t precision_words;
    bool wavefront_too;  // a batch of the wavefront starts there as well
};

const OneWordCase last_batch_on_one_word[] = {{20, false},  {39, true},  {97, false},  {116, true},  {193, true},
                                              {270, true},  {289, false}, {539, true}, {1193, true}, {4039, true}};

// Whether a run's passes, batch_size to a batch, end in a batch whose first
// pass finds term1 one word long.
bool last_batch_starts_on_one_word(const SeriesRun& run, size_t batch_size)
{
    const size_t last_batch_first = (run.passes.size() - 1) / batch_size * batch_size;
    return last_batch_first > 0 && run.passes[last_batch_first - 1].at(1) == 1;
}

// Those widths hold what they are there for, with the engines' batches as they are.
TEST(EngineWidths, EndInABatchThatStartsOnTerm1OneWordLong)
{
    for (const OneWordCase& c : last_batch_on_one_word) {
        const SeriesRun& in_turn = in_turn_run(c.precision_words);
        EXPECT_TRUE(last_batch_starts_on_one_word(in_turn, batch_lanes)) << c.precision_words << " words, the lanes";
        EXPECT_EQ(last_batch_starts_on_one_word(in_turn, batch_passes), c.wavefront_too)
            << c.precision_words << " words, the wavefront";
    }
}

class Engines : public testing::TestWithParam<Engine> {};

// Each engine on every thread count in one test, so that the passes in turn
// run once a width for all of them.
TEST_P(Engines, GiveTheSameTotalDriftAndProgress)
{
    const Engine engine = GetParam();
    if (engine.way == Way::lanes && !lanes_level_runs(engine.level))
        GTEST_SKIP() << "the processor does not run the " << engine_name(engine) << " ("
                     << level_table[engine.level].features << ")";
    std::vector<uint16_t> widths = {1,   2,   3,   4,   5,   7,   8,   9,   13,   22,   31,   32,   33,   64,   100, 127,
                                    128, 129, 159, 257, 500, 510, 511, 512, 513, 1001, 1283, 2049, 4099, 8191, 19691};
    for (const OneWordCase& one_word : last_batch_on_one_word)
        widths.push_back(one_word.precision_words);
    for (uint16_t w : widths) {
        const SeriesRun& in_turn = in_turn_run(w);
        for (int threads : {1, 2, 3, 5, 8}) {
            const SeriesRun run = run_series(w, engine, threads);
            ASSERT_EQ(run.total, in_turn.total) << w << " words on " << threads << " threads";
            ASSERT_EQ(run.total_length, in_turn.total_length) << w << " words on " << threads << " threads";
            ASSERT_EQ(run.drift, in_turn.drift) << w << " words on " << threads << " threads";
            ASSERT_TRUE(run.stream == in_turn.stream) << w << " words on " << threads << " threads: the progress differs";
        }
    }
}

// The wavefront, and the levels that this build holds a kernel of the lanes of.
std::vector<Engine> engine_cases()
{
    std::vector<Engine> engines = {{Way::wavefront, level_plain}};
    for (const LevelEntry& entry : level_table)
        if (lanes_kernels[entry.level] != nullptr)
            engines.push_back({Way::lanes, entry.level});
    return engines;
}

INSTANTIATE_TEST_SUITE_P(Threads, Engines, testing::ValuesIn(engine_cases()),
                         [](const testing::TestParamInfo<Engine>& p) { return engine_name(p.param); });

}  // namespace

namespace {

// pi - 3 in units of 2^(-16 W): its integer part as W words, least significant
// first, and the fraction part, both from the decimals of the test data.
struct BinaryPi {
    std::vector<uint16_t> words;
    double fraction;
};

BinaryPi binary_pi(uint16_t precision_words)
{
    // Enough decimals that the ones left out weigh far less than 2^(-16 (W + 1)).
    const std::string& text = pi_text();
    std::vector<uint32_t> digits;
    for (size_t i = 2; i < 2 + 5 * size_t{precision_words} + 30; ++i)
        digits.push_back(static_cast<uint32_t>(text.at(i) - '0'));
    std::vector<uint16_t> top_first;
    for (int word = 0; word <= precision_words; ++word) {
        // The decimal fraction times 65536: its integer part is the next word.
        uint32_t carry = 0;
        for (size_t i = digits.size(); i-- > 0;) {
            uint32_t product = digits[i] * 65536 + carry;
            digits[i] = product % 10;
            carry = product / 10;
        }
        top_first.push_back(static_cast<uint16_t>(carry));
    }
    BinaryPi pi{std::vector<uint16_t>(top_first.rbegin() + 1, top_first.rend()), top_first.back() / 65536.0};
    return pi;
}

// a - b for two arrays of words whose difference is small, as a signed number.
double small_difference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    std::vector<uint16_t> difference(a.size());
    uint32_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        uint32_t d = uint32_t{a[i]} - b[i] - borrow;
        difference[i] = static_cast<uint16_t>(d);
        borrow = d >> 31;
    }
    // Two's complement over the words: the top words are all 0 or all 65535.
    double value = 0;
    for (size_t i = std::min<size_t>(difference.size(), 3); i-- > 0;)
        value = value * 65536 + difference[i];
    for (size_t i = 3; i < difference.size(); ++i)
        EXPECT_EQ(difference[i], borrow ? 65535 : 0) << "total is far from pi";
    return borrow ? value - std::pow(65536.0, std::min<size_t>(difference.size(), 3)) : value;
}

TEST(SeriesDrift, TotalAndItsDriftLieWithinTwoUnitsOfPi)
{
    std::vector<uint16_t> widths;
    for (uint16_t w = 1; w <= 200; ++w)
        widths.push_back(w);
    for (uint16_t w : {159, 160, 307, 500, 1000, 2000})
        widths.push_back(w);
    for (uint16_t w : widths) {
        SeriesRun run = run_series(w);
        BinaryPi pi = binary_pi(w);
        double off = small_difference(pi.words, run.total) + pi.fraction - run.drift;
        EXPECT_LE(std::fabs(off), 2.0) << w << " words, drift " << run.drift;
    }
}

// The drift, pass by pass, on hand-made records. A division by x that drops
// the remainder r turns a term's shortfall e (its exact value less the stored
// one, in units of the last word) into (r + e) / x, two by x as one by x^2;
// the combined term's shortfall is term1's + term2's - term3's - term4's, of
// the deeper terms those that joined the pass; and total drifts by what the
// division of the combined term by the odd divisor drops, (r + e) / odd,
// with the pass's sign. Within two units of pi as the drift is, a term left
// out of the combined shortfall, or a sign turned, moves it by less than a
// unit: only its value shows it.
TEST(SeriesDrift, FollowsEachTermsShortfallIntoTheCombinedTerm)
{
    Replay replay{};
    replay.shortfall1 = 0.5;
    replay.shortfall[0] = 0.25;
    replay.shortfall[1] = 0.75;
    replay.shortfall[2] = 0.125;
    replay.drift = 0.0;
    replay.live_deep = deep_terms;
    replay.odd_divisor = 1;
    replay.sign_flag = false;
    const double x2 = 443.0 * 443.0, x3 = 1393.0 * 1393.0, x4 = 11018.0 * 11018.0;

    // All four terms live: the cubes are subtracted.
    double e1 = (700 + 0.5) / 784, e2 = (190000 + 0.25) / x2, e3 = (1900000 + 0.75) / x3,
           e4 = (120000000 + 0.125) / x4;
    double drift = -(5 + e1 + e2 - e3 - e4) / 3;
    ASSERT_TRUE(replay_pass(replay, PassRecord{700, 9, {190000, 1900000, 120000000}, {8, 7, 6}, 5, false}));
    EXPECT_NEAR(replay.drift, drift, 1e-12);

    // Term4 runs out: it no longer joins, and the fifth powers are added.
    e1 = (13 + e1) / 784, e2 = (77 + e2) / x2, e3 = (1000 + e3) / x3;
    drift += (2 + e1 + e2 - e3) / 5;
    ASSERT_TRUE(replay_pass(replay, PassRecord{13, 9, {77, 1000, 3}, {8, 7, 0}, 2, false}));
    EXPECT_NEAR(replay.drift, drift, 1e-12);
    EXPECT_EQ(replay.live_deep, 2);

    // Term2 runs out, and term3 with it stops: term1 alone joins.
    e1 = (600 + e1) / 784;
    drift -= (4 + e1) / 7;
    ASSERT_TRUE(replay_pass(replay, PassRecord{600, 8, {50, 60, 0}, {0, 6, 0}, 4, false}));
    EXPECT_NEAR(replay.drift, drift, 1e-12);
    EXPECT_EQ(replay.live_deep, 0);

    // The combined term runs out: the series ends, and total takes nothing.
    EXPECT_FALSE(replay_pass(replay, PassRecord{1, 1, {0, 0, 0}, {0, 0, 0}, 3, true}));
    EXPECT_NEAR(replay.drift, drift, 1e-12);
}

}  // namespace
