// MPFR's pi, the peer of bench/compare-runs and bench/compare-spigot: prints
// "3." and as many decimals as asked for, cut, never rounded, and no line
// end, as pi-series does. Linked only into this benchmark, never into the
// programs.
//
//   mpfr_pi DECIMALS
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Digits worked out beyond those printed, so that the cut falls on pi's own
// digits: both roundings go toward zero, so the string is at most a few units
// of its last digit below pi.
constexpr long spare_digits = 16;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: mpfr_pi DECIMALS\n", stderr);
        return 1;
    }
    char* end = nullptr;
    const long decimals = std::strtol(argv[1], &end, 10);
    if (*argv[1] == '\0' || *end != '\0' || decimals < 0 || decimals > 100000000) {
        std::fputs("mpfr_pi: DECIMALS must be a number from 0 to 100000000\n", stderr);
        return 1;
    }
    const long digits = decimals + 1 + spare_digits;
    const mpfr_prec_t bits = static_cast<mpfr_prec_t>(std::ceil(static_cast<double>(digits) * 3.321928094887362)) + 64;

    mpfr_t pi;
    mpfr_init2(pi, bits);
    mpfr_const_pi(pi, MPFR_RNDZ);
    mpfr_exp_t exponent = 0;
    char* text = mpfr_get_str(nullptr, &exponent, 10, static_cast<size_t>(digits), pi, MPFR_RNDZ);
    if (text == nullptr || exponent != 1 || std::strlen(text) != static_cast<size_t>(digits)) {
        std::fputs("mpfr_pi: mpfr_get_str failed\n", stderr);
        return 1;
    }
    const bool written = std::fputc(text[0], stdout) != EOF && std::fputc('.', stdout) != EOF &&
                         std::fwrite(text + 1, 1, static_cast<size_t>(decimals), stdout) ==
                             static_cast<size_t>(decimals) &&
                         std::fflush(stdout) == 0;
    mpfr_free_str(text);
    mpfr_clear(pi);
    mpfr_free_cache();
    if (!written) {
        std::fputs("mpfr_pi: cannot write the decimals\n", stderr);
        return 1;
    }
    return 0;
}
