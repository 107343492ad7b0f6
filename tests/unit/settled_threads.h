// A settle_thread that gives every new thread a processor of its own, as a
// machine with idle processors to spare would, but for those that a test
// stands aside, as a busy machine would: linked into a test in place of the
// real one, whose outcome hangs on the load of the machine.
#ifndef TESTS_UNIT_SETTLED_THREADS_H
#define TESTS_UNIT_SETTLED_THREADS_H

// The next `threads` threads to settle find no processor of their own.
void stand_threads_aside(int threads);

#endif
