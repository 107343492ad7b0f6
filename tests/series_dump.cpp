// Runs the series engine for a number of words given on the command line and
// prints what it leaves: total's words in hex, top first, and its drift. Built
// twice, on the fast and on the straightforward arithmetic, for the tests to
// compare the two word for word; the progress display goes to stderr as usual.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "series.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const uint16_t precision_words = static_cast<uint16_t>(std::atoi(argv[1]));
    std::vector<std::vector<uint16_t>> arrays(6, std::vector<uint16_t>(precision_words));
    Fraction f[6];
    for (int i = 0; i < 6; ++i)
        f[i] = Fraction{arrays[i].data(), 0};
    double drift = sum_series(f[0], f[1], f[2], f[3], f[4], f[5], precision_words);
    std::printf("length %d drift %.17g\n", f[5].length, drift);
    for (size_t i = precision_words; i-- > 0;)
        std::printf("%04x%c", arrays[5][i], i % 16 == 0 ? '\n' : ' ');
    return 0;
}
