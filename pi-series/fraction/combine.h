// The sweep of a + b - c - d over a range of words, defined in
// combine_words.cpp: fraction_combine (combine.cpp) and combine_block
// (blocks.cpp) are made of it.
#ifndef PI_SERIES_FRACTION_COMBINE_H
#define PI_SERIES_FRACTION_COMBINE_H

#include <cstddef>
#include <cstdint>

// The carry of a + b and the borrows of the subtractions of c and of d, each 0 or 1.
struct Carries {
    unsigned char sum;
    unsigned char c;
    unsigned char d;
};

// Sets words [from, to) of dest to those of a + b - c - d, with the carries
// coming in below word from; terms[k] is read below tops[k] only, as if 0 above.
// Requires tops[3] <= tops[2] <= tops[1] <= tops[0]. Returns the carries out of word to - 1.
Carries combine_words(uint16_t* dest, const uint16_t* const* terms, const std::size_t* tops, std::size_t from,
                      std::size_t to, Carries carries);

#endif
