/*
 * Forks a child with its streams redirected, execs the program in it, and either hands back the
 * running child or gathers its output and exit status. Starting creates both pipes even for
 * streams that are not captured, so the collecting loop can treat the two alike. Collecting reads
 * until both pipes end and only then reaps the child.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// Gives the child's stream `fd` its destination; `pipe_end` is the write end
// of the pipe back to the test when the stream is captured.
void route(int fd, Stream stream, int pipe_end)
{
    switch (stream) {
    case Stream::captured:
        dup2(pipe_end, fd);
        break;
    case Stream::full_device: {
        int full = open("/dev/full", O_WRONLY);
        dup2(full, fd);
        close(full);
        break;
    }
    case Stream::closed:
        close(fd);
        break;
    }
}

}  // namespace

Child start_program(const std::string& program, const std::vector<std::string>& arguments,
                    Stream out, Stream err, const std::vector<std::string>& environment, unsigned long address_space)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e)
        envp.push_back(*e);
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        std::abort();
    pid_t child = fork();
    if (child == 0) {
        int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, 0);
        route(1, out, out_pipe[1]);
        route(2, err, err_pipe[1]);
        // Only descriptors 0 to 2 should reach the program: a leftover write end would hold a pipe
        // open after the program closed its stream.
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], nothing})
            close(fd);
        // Set after the fork, so the test process keeps its own limit.
        if (address_space != 0) {
            const rlimit limit{address_space, address_space};
            setrlimit(RLIMIT_AS, &limit);
        }
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails; _exit skips the exit handlers and stdio buffers copied
        // from the test.
        _exit(127);
    }
    // While the parent held a write end, read would never return 0 and run_program would wait
    // forever.
    close(out_pipe[1]);
    close(err_pipe[1]);
    return Child{child, out_pipe[0], err_pipe[0]};
}

Outcome run_program(const std::string& program, const std::vector<std::string>& arguments,
                    Stream out, Stream err, const std::vector<std::string>& environment, unsigned long address_space)
{
    Child child = start_program(program, arguments, out, err, environment, address_space);
    Outcome outcome{};
    pollfd fds[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int open_pipes = 2;
    while (open_pipes > 0) {
        // Waiting on both pipes at once keeps a child that fills one from blocking while the test
        // reads the other.
        poll(fds, 2, -1);
        for (int i = 0; i < 2; ++i) {
            // poll skips negative descriptors, which is how a finished pipe drops out. A hangup
            // may come without POLLIN, so any event leads to a read.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    int wait_status = 0;
    waitpid(child.pid, &wait_status, 0);
    // An exit with 2 gives 2; a death by SIGABRT (6) gives 134.
    outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return outcome;
}

std::string processors(int count)
{
    cpu_set_t set;
    sched_getaffinity(0, sizeof set, &set);
    std::string list;
    // With processors 2, 3 and 5 allowed, a count of 2 gives "2,3".
    for (int cpu = 0; cpu < CPU_SETSIZE && count > 0; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            list += (list.empty() ? "" : ",") + std::to_string(cpu);
            --count;
        }
    }
    return list;
}

bool tool_found(const std::string& path)
{
    return path.find("NOTFOUND") == std::string::npos;
}
