/*
 * Fills arrays from the caller's generator, so equal seeds and calls repeat them.
 */
#include "random_words.h"

Words random_words(std::mt19937& random, std::size_t size, std::size_t live, Pattern pattern)
{
    Words words(size, stale_word);
    for (std::size_t i = 0; i < live; ++i) {
        switch (pattern) {
        case Pattern::random: words[i] = static_cast<uint16_t>(random()); break;
        case Pattern::zeros: words[i] = 0; break;
        case Pattern::ones: words[i] = 65535; break;
        // About one word in eight draws again, possibly 0.
        case Pattern::sparse: words[i] = random() % 8 == 0 ? static_cast<uint16_t>(random()) : 0; break;
        }
    }
    return words;
}

Pattern random_pattern(std::mt19937& random)
{
    // 4 is the count of Pattern's enumerators, numbered from 0.
    return static_cast<Pattern>(random() % 4);
}
