// The test data: "3." and the first 100000 decimals of pi, checked twice,
// from tests/data. Every test that holds a program's digits against pi's
// reads it here, once.
#ifndef TESTS_PI_TEXT_H
#define TESTS_PI_TEXT_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "read_file.h"

// The file's text. A file that is missing or short ends the test binary with
// its name, where a test would otherwise fail far from the cause (a substr
// past the end of an empty text throws).
inline const std::string& pi_text()
{
    static const std::string text = [] {
        std::string read = read_file(PI_DIGITS_FILE);
        if (read.size() < 2 + 100000 || read.compare(0, 2, "3.") != 0) {
            std::fprintf(stderr, "the test data %s is missing, or is not \"3.\" and 100000 decimals\n",
                         PI_DIGITS_FILE);
            std::exit(1);
        }
        return read;
    }();
    return text;
}

#endif
