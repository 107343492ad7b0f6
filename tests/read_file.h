// The contents of a file, read whole: the test data of both kinds of test.
#ifndef TESTS_READ_FILE_H
#define TESTS_READ_FILE_H

#include <fstream>
#include <sstream>
#include <string>

inline std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

#endif
