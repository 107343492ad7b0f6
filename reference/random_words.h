// Seeded random word arrays: the records that the tests and the benchmarks of
// the fraction arithmetic work on.
#ifndef REFERENCE_RANDOM_WORDS_H
#define REFERENCE_RANDOM_WORDS_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

using Words = std::vector<uint16_t>;

// Words above a record's length hold this, to show that nothing touches them.
constexpr uint16_t stale_word = 0xA5A5;

// What the live words hold: anything, all 0, all 65535, or mostly 0.
enum class Pattern { random, zeros, ones, sparse };

// An array of `size` words whose first `live` follow the pattern; the words
// above them are stale_word.
Words random_words(std::mt19937& random, std::size_t size, std::size_t live, Pattern pattern);

// One of the patterns, each as likely.
Pattern random_pattern(std::mt19937& random);

#endif
