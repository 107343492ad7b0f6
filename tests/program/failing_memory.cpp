// A stand-in for the program's memory that can be made to fail: linked into a
// test build of the program in place of the real one.
//
//   PI_FAIL_ALLOCATION=n   the n-th block asked for (from 1) cannot be had
//   PI_ALLOCATION_LOG=path every block taken and released is logged there,
//                          by its number, as "take n" and "release n"
#include <cstdio>
#include <cstdlib>
#include <map>

#include "memory.h"

namespace {

int blocks_asked = 0;
std::map<void*, int> numbers;

void log_line(const char* what, int number)
{
    const char* path = std::getenv("PI_ALLOCATION_LOG");
    if (path == nullptr)
        return;
    std::FILE* log = std::fopen(path, "a");
    std::fprintf(log, "%s %d\n", what, number);
    std::fclose(log);
}

}  // namespace

void* take_block(std::size_t bytes)
{
    int number = ++blocks_asked;
    const char* fail = std::getenv("PI_FAIL_ALLOCATION");
    if (fail != nullptr && std::atoi(fail) == number)
        return nullptr;
    void* block = take_lines(bytes);
    numbers[block] = number;
    log_line("take", number);
    return block;
}

void release_block(void* block)
{
    log_line("release", numbers.at(block));
    numbers.erase(block);
    release_lines(block);
}
