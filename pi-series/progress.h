// The progress line of pi-series: per pass, the length in words of each series
// term still in play, redrawn over the last with a carriage return.
#ifndef PI_SERIES_PROGRESS_H
#define PI_SERIES_PROGRESS_H

#include <cstdint>

// The line of one pass: up to four fields "  L: nnnnn" and the closing "\r".
struct ProgressLine {
    char text[48];
    int size;
};

// Adds the field of the term labelled `label` (1 to 4) with its length.
void show_length(ProgressLine& line, int label, uint16_t length);

// Ends the line with "\r" and writes it to stderr in one write; a failed
// write is of no concern. The line is then spent.
void draw(ProgressLine& line);

#endif
