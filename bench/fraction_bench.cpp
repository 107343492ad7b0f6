// Each fraction operation, fast against straightforward, on the same data:
// records of 19691 words, the most that pi-series works with. The counter
// ns_per_word is the time of one operation over the number of words it covers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "fraction/fraction.h"
#include "random_words.h"
#include "reference_fraction.h"

namespace {

constexpr uint16_t words = 19691;

// A full record of random words, a quarter below 1 so that sums stay below it.
std::vector<uint16_t> record_words(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint16_t> w = random_words(random, words, words, Pattern::random);
    w.back() = 0x4000;
    return w;
}

void report(benchmark::State& state, double words_per_operation)
{
    state.counters["ns_per_word"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * words_per_operation,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The division runs on a copy refreshed outside the timing now and then, so
// that its record keeps all its words.
template <uint32_t (*divide)(Fraction&, uint16_t, uint16_t)>
void divide_by_784(benchmark::State& state)
{
    std::vector<uint16_t> source = record_words(1), w = source;
    for (auto _ : state) {
        Fraction f{w.data(), words};
        benchmark::DoNotOptimize(divide(f, 784, 3));
        benchmark::ClobberMemory();
        state.PauseTiming();
        w = source;
        state.ResumeTiming();
    }
    report(state, words);
}
BENCHMARK(divide_by_784<fraction_divide>)->Name("divide/fast");
BENCHMARK(divide_by_784<reference::fraction_divide>)->Name("divide/straightforward");

template <uint32_t (*divide_twice)(Fraction&, uint16_t)>
void divide_twice_by_443(benchmark::State& state)
{
    std::vector<uint16_t> source = record_words(2), w = source;
    for (auto _ : state) {
        Fraction f{w.data(), words};
        benchmark::DoNotOptimize(divide_twice(f, 443));
        benchmark::ClobberMemory();
        state.PauseTiming();
        w = source;
        state.ResumeTiming();
    }
    report(state, words);
}
BENCHMARK(divide_twice_by_443<fraction_divide_twice>)->Name("divide_twice/fast");
BENCHMARK(divide_twice_by_443<reference::fraction_divide_twice>)->Name("divide_twice/straightforward");

// The five divisions of a pass of the series, side by side.
template <void (*divide_all)(uint32_t*, const Division*, int)>
void divide_five(benchmark::State& state)
{
    std::vector<std::vector<uint16_t>> sources, w;
    for (unsigned k = 0; k < 5; ++k)
        sources.push_back(record_words(10 + k));
    w = sources;
    for (auto _ : state) {
        Fraction f[5];
        for (int k = 0; k < 5; ++k)
            f[k] = Fraction{w[k].data(), words};
        const Division d[5] = {division_once(f[0], 784, 0), division_twice(f[1], 443), division_twice(f[2], 1393),
                               division_twice(f[3], 11018), division_once(f[4], 30001, 0)};
        uint32_t remainders[5];
        divide_all(remainders, d, 5);
        benchmark::ClobberMemory();
        state.PauseTiming();
        w = sources;
        state.ResumeTiming();
    }
    report(state, 5.0 * words);
}
BENCHMARK(divide_five<fraction_divide_all>)->Name("divide_all_5/fast");
BENCHMARK(divide_five<reference::fraction_divide_all>)->Name("divide_all_5/straightforward");

// The two divisions of a late pass of the series: the first term, and the
// combined term, whose quotient goes into total.
template <void (*divide_all)(uint32_t*, const Division*, int)>
void divide_two_into_total(benchmark::State& state)
{
    std::vector<std::vector<uint16_t>> sources = {record_words(15), record_words(16)}, w = sources;
    std::vector<uint16_t> total_words = record_words(17);
    Fraction total{total_words.data(), words};
    bool subtract = false;
    for (auto _ : state) {
        Fraction f[2] = {{w[0].data(), words}, {w[1].data(), words}};
        const Division d[2] = {division_once(f[0], 784, 0), division_into_sum(f[1], 30001, total, subtract)};
        uint32_t remainders[2];
        divide_all(remainders, d, 2);
        benchmark::ClobberMemory();
        state.PauseTiming();
        w = sources;
        // Adding and subtracting in turn keeps total in range.
        subtract = !subtract;
        state.ResumeTiming();
    }
    report(state, 2.0 * words);
}
BENCHMARK(divide_two_into_total<fraction_divide_all>)->Name("divide_all_2_into_total/fast");
BENCHMARK(divide_two_into_total<reference::fraction_divide_all>)->Name("divide_all_2_into_total/straightforward");

// Adding and then subtracting the same record leaves dest as it was.
template <void (*add)(Fraction&, const Fraction&), void (*subtract)(Fraction&, const Fraction&)>
void add_and_subtract(benchmark::State& state)
{
    std::vector<uint16_t> a = record_words(3), b = record_words(4);
    Fraction dest{a.data(), words};
    const Fraction src{b.data(), words};
    for (auto _ : state) {
        add(dest, src);
        subtract(dest, src);
        benchmark::ClobberMemory();
    }
    report(state, 2.0 * words);
}
BENCHMARK(add_and_subtract<fraction_add, fraction_subtract>)->Name("add_subtract/fast");
BENCHMARK(add_and_subtract<reference::fraction_add, reference::fraction_subtract>)
    ->Name("add_subtract/straightforward");

// The combined term of a pass: a + b - c - d, the terms one word shorter each,
// as the deeper series are.
template <void (*combine)(Fraction&, const Fraction&, const Fraction&, const Fraction&, const Fraction&)>
void combine_four(benchmark::State& state)
{
    std::vector<uint16_t> a = record_words(7), b = record_words(8), c = record_words(9), d = record_words(10);
    std::vector<uint16_t> out(words + 1);
    b[words - 2] = 0;
    c[words - 3] = 1;
    d[words - 4] = 1;
    const Fraction ta{a.data(), words}, tb{b.data(), words - 1}, tc{c.data(), words - 2}, td{d.data(), words - 3};
    Fraction dest{out.data(), 0};
    for (auto _ : state) {
        combine(dest, ta, tb, tc, td);
        benchmark::ClobberMemory();
    }
    report(state, words);
}
BENCHMARK(combine_four<fraction_combine>)->Name("combine/fast");
BENCHMARK(combine_four<reference::fraction_combine>)->Name("combine/straightforward");

template <void (*copy)(Fraction&, const Fraction&)>
void copy_record(benchmark::State& state)
{
    std::vector<uint16_t> a(words), b = record_words(5);
    Fraction dest{a.data(), 0};
    const Fraction src{b.data(), words};
    for (auto _ : state) {
        copy(dest, src);
        benchmark::ClobberMemory();
    }
    report(state, words);
}
BENCHMARK(copy_record<fraction_copy>)->Name("copy/fast");
BENCHMARK(copy_record<reference::fraction_copy>)->Name("copy/straightforward");

// Digit groups from the bottom word up, as the decimal output takes them: one
// group a sweep, so ns_per_word counts a sweep.
template <uint16_t (*next_group)(DigitWords&)>
void digit_groups(benchmark::State& state)
{
    std::vector<uint16_t> source = record_words(6), w = source;
    DigitWords total{w.data(), 0, words};
    for (auto _ : state) {
        benchmark::DoNotOptimize(next_group(total));
        if (total.start > words / 2) {
            state.PauseTiming();
            w = source;
            total.start = 0;
            state.ResumeTiming();
        }
    }
    report(state, words);
}
BENCHMARK(digit_groups<next_digit_group>)->Name("next_digit_group/fast");
BENCHMARK(digit_groups<reference::next_digit_group>)->Name("next_digit_group/straightforward");

// Four groups a sweep, the argument's number of sweeps a call (side by side
// where the operation can): ns_per_word still counts a sweep.
template <void (*next_groups)(DigitWords&, uint64_t*, int)>
void four_digit_groups(benchmark::State& state)
{
    const int sweeps = static_cast<int>(state.range(0));
    std::vector<uint16_t> source = record_words(6), w = source;
    std::vector<uint64_t> groups(static_cast<std::size_t>(sweeps));
    DigitWords total{w.data(), 0, words};
    for (auto _ : state) {
        next_groups(total, groups.data(), sweeps);
        benchmark::DoNotOptimize(groups.data());
        if (total.start > words / 2) {
            state.PauseTiming();
            w = source;
            total.start = 0;
            state.ResumeTiming();
        }
    }
    report(state, static_cast<double>(words) * sweeps);
}
BENCHMARK(four_digit_groups<next_four_digit_groups>)->Name("next_four_digit_groups/fast")->Arg(1)->Arg(16);
BENCHMARK(four_digit_groups<reference::next_four_digit_groups>)->Name("next_four_digit_groups/straightforward")->Arg(1);

}  // namespace

BENCHMARK_MAIN();
