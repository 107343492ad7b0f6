#include "progress.h"

#include <cstdio>

void show_length(ProgressLine& line, int label, uint16_t length)
{
    line.size += std::snprintf(line.text + line.size, sizeof line.text - line.size, "  %d: %5d", label, length);
}

// One write per pass keeps the display cheap.
void draw(ProgressLine& line)
{
    line.text[line.size++] = '\r';
    std::fwrite(line.text, 1, line.size, stderr);
}
