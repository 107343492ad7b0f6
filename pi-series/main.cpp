// pi-series: prints "3." and up to 94835 decimals of pi, summed from four
// arctangent series in fixed point made of 16-bit words.
//
// Usage: pi-series [decimals]    (default and maximum 94835)
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "decimals/decimals.h"
#include "decimals/digits_wavefront.h"
#include "memory.h"
#include "parallel.h"
#include "series/series.h"

namespace {

// 94835 decimals take 19691 words, and with one word more the series would
// need odd divisors past 65535, the 16-bit limit of the engine.
constexpr int32_t max_decimals = 94835;

enum Status {
    status_done = 0,
    status_too_many_arguments = 1,
    status_too_many_decimals = 2,
    status_not_a_number = 3,
    status_no_memory = 4,
    status_write_failed = 5,
};

// The decimals asked for by the one optional argument. Sets *status and
// returns false when the argument is not a number from 0 to 94835.
bool read_decimals(const char* argument, int32_t* decimals, Status* status)
{
    *decimals = 0;
    for (const char* c = argument; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            std::fputs("parameter must be the number of decimals!\n", stderr);
            *status = status_not_a_number;
            return false;
        }
        *decimals = *decimals * 10 + (*c - '0');
        // Tested after every digit, so the value never passes 948359.
        if (*decimals > max_decimals) {
            std::fprintf(stderr, "number of decimals may not exceed %ld!\n", long{max_decimals});
            *status = status_too_many_decimals;
            return false;
        }
    }
    return true;
}

// Writes the message of a run that fails. Once the progress display has
// begun, its line is ended first: the message would otherwise overwrite the
// start of the last progress, which ends with a carriage return, and leave
// its tail behind.
void report(const char* message, bool progress_shown)
{
    if (progress_shown)
        std::fputc('\n', stderr);
    std::fputs(message, stderr);
}

// Words enough for the decimals: 49/236 lies just above log2(10) / 16, the
// share of a word that one decimal needs, and 354/236 adds a word and a half.
uint16_t words_for(int32_t decimals)
{
    return static_cast<uint16_t>((decimals * 49 + 354) / 236);
}

// The blocks of memory of one computation, taken before it starts and given
// back after it, in this order: the records' arrays (series_fraction's
// order), the text that the decimals are taken into, and on more than one
// thread the state of the series' wavefront and that of the decimal sweeps'.
constexpr int text_block = series_fraction_count;
constexpr int series_state_block = text_block + 1;
constexpr int sweeps_state_block = text_block + 2;
constexpr int run_blocks = text_block + 3;

// The bytes of block k: 0 for a block that the computation does without.
std::size_t block_bytes(int k, uint16_t precision_words, int threads, std::size_t text_bytes)
{
    if (k < series_fraction_count)
        return series_array_words(precision_words) * sizeof(uint16_t);
    if (k == text_block)
        return text_bytes;
    if (k == series_state_block)
        return series_memory_bytes(precision_words, threads);
    return threads > 1 ? digits_wavefront_bytes() : 0;
}

// Gives back the first `count` blocks in the order of taking, the newest first.
void release_memory(void** blocks, int count)
{
    while (count-- > 0)
        if (blocks[count] != nullptr)
            release_block(blocks[count]);
}

// Takes the zero-filled blocks of a computation of precision_words on
// `threads` threads, with text_bytes of text. On failure gives back what it
// had taken and returns false.
bool take_memory(void** blocks, uint16_t precision_words, int threads, std::size_t text_bytes)
{
    for (int k = 0; k < run_blocks; ++k) {
        const std::size_t bytes = block_bytes(k, precision_words, threads, text_bytes);
        blocks[k] = bytes != 0 ? take_block(bytes) : nullptr;
        if (bytes != 0 && blocks[k] == nullptr) {
            release_memory(blocks, k);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fputs("too many arguments (only one number allowed)!\n", stderr);
        return status_too_many_arguments;
    }
    int32_t decimals = max_decimals;
    Status status = status_done;
    if (argc == 2 && !read_decimals(argv[1], &decimals, &status))
        return status;
    // Each thread that took a heap of its own mapped it as it first freed
    // memory, and unmapped it as it ended, holding up all the others.
    share_heap_among_threads();

    // Decimals that lie too close to a digit boundary for the words taken are
    // worked out again with one word more, after a progress display.
    bool progress_shown = false;
    for (uint16_t precision_words = words_for(decimals);; ++precision_words) {
        assert(precision_words <= words_for(max_decimals));
        const int threads = series_threads(precision_words);
        void* blocks[run_blocks];
        if (!take_memory(blocks, precision_words, threads, decimals_text_size(decimals))) {
            crew_end();
            report("not enough memory!\n", progress_shown);
            return status_no_memory;
        }
        SeriesFractions fractions{};
        for (int k = 0; k < series_fraction_count; ++k)
            series_fraction(fractions, k).words = static_cast<uint16_t*>(blocks[k]);
        char* text = static_cast<char*>(blocks[text_block]);
        double drift = sum_series(fractions, precision_words, threads, blocks[series_state_block]);
        progress_shown = true;
        double rest =
            take_decimals(text, fractions.total, precision_words, decimals, threads, blocks[sweeps_state_block]);
        bool settled = settle_decimals(text, decimals, rest, drift, precision_words);
        if (settled)
            print_decimals(text, decimals);
        release_memory(blocks, run_blocks);
        if (settled)
            break;
    }
    // The threads of the runs end with the runs' memory, so that nothing is left at the end.
    crew_end();
    // A full disk or a closed stream shows only once the buffered text is pushed out.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        report("cannot write the decimals!\n", progress_shown);
        return status_write_failed;
    }
    return status_done;
}
