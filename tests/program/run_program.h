// Runs a built program the way a shell would and collects what it did.
#ifndef TESTS_RUN_PROGRAM_H
#define TESTS_RUN_PROGRAM_H

#include <string>
#include <vector>

#include "read_file.h"

// Where a stream of the child goes instead of a pipe back to the test.
enum class Stream { captured, full_device, closed };

struct Outcome {
    int status;       // exit status, or 128 + signal number
    std::string out;  // stdout, when captured
    std::string err;  // stderr, when captured
};

// A program started and still running: its pid and the read ends of the pipes
// that carry its stdout and stderr (a stream not captured leaves its pipe empty).
struct Child {
    int pid;
    int out;
    int err;
};

// Starts `program` as run_program does, without waiting for it.
Child start_program(const std::string& program, const std::vector<std::string>& arguments,
                    Stream out = Stream::captured, Stream err = Stream::captured,
                    const std::vector<std::string>& environment = {}, unsigned long address_space = 0);

// Runs `program` with `arguments` (argv[1] onward), no stdin, and the given
// stdout and stderr; `environment` entries ("NAME=value") are added to the
// test's own environment. An address_space other than 0 limits the bytes of
// the child's address space (ulimit -v), the loader's mappings included.
Outcome run_program(const std::string& program, const std::vector<std::string>& arguments,
                    Stream out = Stream::captured, Stream err = Stream::captured,
                    const std::vector<std::string>& environment = {}, unsigned long address_space = 0);

// The first `count` processors that this process may run on (fewer when it
// has fewer), as a list for `taskset -c`.
std::string processors(int count);

// Whether CMake found the tool at this path (it gives ...-NOTFOUND otherwise).
bool tool_found(const std::string& path);

#endif
