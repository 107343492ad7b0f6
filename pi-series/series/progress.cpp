#include "series/progress.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

void show_length(ProgressLine& line, int label, uint16_t length)
{
    line.size += std::snprintf(line.text + line.size, sizeof line.text - line.size, "  %d: %5d", label, length);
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
    if (progress.size > 0)
        std::fwrite(progress.text, 1, static_cast<std::size_t>(progress.size), stderr);
    progress.size = 0;
}
