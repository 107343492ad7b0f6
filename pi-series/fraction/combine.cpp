// The combined term of a pass, a + b - c - d, in one sweep over the words.
#include "fraction/fraction.h"

#include <cassert>
#include <cstddef>

#include "fraction/combine.h"

void fraction_combine(Fraction& dest, const Fraction& a, const Fraction& b, const Fraction& c,
                      const Fraction& d)
{
    assert(a.length >= 1 && b.length <= a.length && c.length <= a.length && d.length <= a.length);
    // The sweep reads each word of the terms after it has written dest's below it.
    assert(dest.words != a.words && dest.words != b.words && dest.words != c.words && dest.words != d.words);
    if (d.length > c.length || c.length > b.length) {
        // Terms that do not nest go step by step.
        fraction_copy(dest, a);
        if (b.length != 0)
            fraction_add(dest, b);
        if (c.length != 0)
            fraction_subtract(dest, c);
        if (d.length != 0)
            fraction_subtract(dest, d);
        return;
    }
    // One sweep over the words.
    const uint16_t* const terms[4] = {a.words, b.words, c.words, d.words};
    const std::size_t tops[4] = {a.length, b.length, c.length, d.length};
    const Carries carries = combine_words(dest.words, terms, tops, 0, a.length, Carries{0, 0, 0});
    assert(carries.c + carries.d <= carries.sum);
    // A carry out of a + b enters the word above as 1 and lengthens dest, even
    // if a borrow of the subtractions takes it back.
    dest.length = a.length;
    if (carries.sum != 0) {
        dest.words[dest.length] = static_cast<uint16_t>(1 - carries.c - carries.d);
        ++dest.length;
    }
}
