// pi-series: prints "3." and up to 94835 decimals of pi, summed from four
// arctangent series in fixed point made of 16-bit words.
//
// Usage: pi-series [decimals]    (default and maximum 94835)
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "decimals/decimals.h"
#include "memory.h"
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

// Words enough for the decimals: 49/236 lies just above log2(10) / 16, the
// share of a word that one decimal needs, and 354/236 adds a word and a half.
uint16_t words_for(int32_t decimals)
{
    return static_cast<uint16_t>((decimals * 49 + 354) / 236);
}

// Gives back the arrays of the first `count` records in the order of taking,
// the newest first.
void release_fractions(SeriesFractions& fractions, int count)
{
    while (count-- > 0)
        release_block(series_fraction(fractions, count).words);
}

// Takes a zero-filled array for every record, in order. On failure gives back those already taken and returns false.
bool take_fractions(SeriesFractions& fractions, uint16_t precision_words)
{
    for (int i = 0; i < series_fraction_count; ++i) {
        Fraction& f = series_fraction(fractions, i);
        f.words = static_cast<uint16_t*>(take_block(series_array_words(precision_words) * sizeof(uint16_t)));
        if (f.words == nullptr) {
            release_fractions(fractions, i);
            return false;
        }
    }
    return true;
}

// Takes the memory of one computation: the records' arrays, then the text of
// text_bytes that the decimals are taken into. On failure gives back what it
// had taken and returns false.
bool take_memory(SeriesFractions& fractions, uint16_t precision_words, char** text, std::size_t text_bytes)
{
    if (!take_fractions(fractions, precision_words))
        return false;
    *text = static_cast<char*>(take_block(text_bytes));
    if (*text == nullptr) {
        release_fractions(fractions, series_fraction_count);
        return false;
    }
    return true;
}

// Gives back the memory of take_memory, the newest first.
void release_memory(SeriesFractions& fractions, char* text)
{
    release_block(text);
    release_fractions(fractions, series_fraction_count);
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

    // Decimals that lie too close to a digit boundary for the words taken are
    // worked out again with one word more.
    for (uint16_t precision_words = words_for(decimals);; ++precision_words) {
        assert(precision_words <= words_for(max_decimals));
        SeriesFractions fractions{};
        char* text = nullptr;
        if (!take_memory(fractions, precision_words, &text, decimals_text_size(decimals))) {
            std::fputs("not enough memory!\n", stderr);
            return status_no_memory;
        }
        const int threads = series_threads(precision_words);
        double drift = sum_series(fractions, precision_words, threads);
        double rest = take_decimals(text, fractions.total, precision_words, decimals, threads);
        bool settled = settle_decimals(text, decimals, rest, drift, precision_words);
        if (settled)
            print_decimals(text, decimals);
        release_memory(fractions, text);
        if (settled)
            break;
    }
    // A full disk or a closed stream shows only once the buffered text is pushed out.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("cannot write the decimals!\n", stderr);
        return status_write_failed;
    }
    return status_done;
}
