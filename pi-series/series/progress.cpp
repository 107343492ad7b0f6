#include "series/progress.h"

#include <cstddef>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

int64_t steady_nanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void show_length(ProgressLine& line, int label, uint16_t length)
{
    // "  L: nnnnn", the length right-aligned in five places: written by hand,
    // since a line is drawn for every pass and a formatted print costs more
    // than a pass of the lanes takes.
    assert(label >= 1 && label <= 4 && line.size + 10 < static_cast<int>(sizeof line.text));
    char* field = line.text + line.size;
    std::memcpy(field, "  0:      ", 10);
    field[2] = static_cast<char>('0' + label);
    int place = 9;
    do {
        field[place--] = static_cast<char>('0' + length % 10);
        length /= 10;
    } while (length != 0);
    line.size += 10;
}

void draw(Progress& progress, ProgressLine& line)
{
    line.text[line.size++] = '\r';
    if (progress.size + line.size > static_cast<int>(sizeof progress.text))
        flush_progress(progress);
    std::memcpy(progress.text + progress.size, line.text, static_cast<std::size_t>(line.size));
    progress.size += line.size;
}

void flush_progress(Progress& progress)
{
    if (progress.size > 0) {
        std::fwrite(progress.text, 1, static_cast<std::size_t>(progress.size), stderr);
        progress.written_at = steady_nanoseconds();
    }
    progress.size = 0;
}

void show_progress(Progress& progress)
{
    if (progress.size > 0 && steady_nanoseconds() - progress.written_at >= 1000000)
        flush_progress(progress);
}
