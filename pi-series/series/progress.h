// The progress line of pi-series: per pass, the length in words of each series
// term still in play, redrawn over the last with a carriage return.
#ifndef PI_SERIES_SERIES_PROGRESS_H
#define PI_SERIES_SERIES_PROGRESS_H

#include <cstdint>

// The line of one pass: up to four fields "  L: nnnnn" and the closing "\r".
struct ProgressLine {
    char text[48];
    int size;
};

// Adds the field of the term labelled `label` (1 to 4) with its length.
void show_length(ProgressLine& line, int label, uint16_t length);

// Lines drawn and not yet written: lines that come faster than a write takes
// go out together, in one write, the same bytes in the same order.
struct Progress {
    char text[4096];
    int size;
    int64_t written_at;  // when the last write went out, in steady-clock nanoseconds
};

// Ends the line with "\r" and adds it to progress, writing what progress holds
// first if the line would not fit. The line is then spent.
void draw(Progress& progress, ProgressLine& line);

// Writes what progress holds to stderr, in one write; a failed write is of no concern.
void flush_progress(Progress& progress);

// flush_progress, once a millisecond has passed since the last write: a
// display drawn more often is drawn no better, and a write takes a
// microsecond or more, as long as some hundred passes of a small run.
void show_progress(Progress& progress);

#endif
