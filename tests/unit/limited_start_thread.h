// A start_thread that starts as many threads as a test allows, and then no
// more, as a system short of threads would: linked into a test in place of
// the real one.
#ifndef TESTS_UNIT_LIMITED_START_THREAD_H
#define TESTS_UNIT_LIMITED_START_THREAD_H

// The next `starts` threads start, and none after them until this is called
// again. Until it is first called, every thread starts.
void allow_thread_starts(int starts);

#endif
