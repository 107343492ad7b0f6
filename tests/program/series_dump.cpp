// Runs the series engine for a number of words given on the command line, on
// a number of threads (1 when not given), and prints what it leaves: total's
// words in hex, top first, and its drift. Built twice, on the fast and on the
// straightforward arithmetic, for the tests to compare the two word for word;
// the progress display goes to stderr as usual.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "parallel.h"
#include "series/series.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    const uint16_t precision_words = static_cast<uint16_t>(std::atoi(argv[1]));
    const int threads = argc == 3 ? std::atoi(argv[2]) : 1;
    std::vector<uint16_t> arrays[series_fraction_count];
    SeriesFractions fractions{};
    for (int i = 0; i < series_fraction_count; ++i) {
        arrays[i].assign(series_array_words(precision_words), 0);
        series_fraction(fractions, i).words = arrays[i].data();
    }
    std::vector<char> memory(series_memory_bytes(precision_words, threads) + 64);
    void* at = memory.data();
    std::size_t space = memory.size();
    double drift = sum_series(fractions, precision_words, threads, std::align(64, memory.size() - 64, at, space));
    crew_end();
    const Fraction& total = fractions.total;
    std::printf("length %d drift %.17g\n", total.length, drift);
    for (size_t i = precision_words; i-- > 0;)
        std::printf("%04x%c", total.words[i], i % 16 == 0 ? '\n' : ' ');
    return 0;
}
