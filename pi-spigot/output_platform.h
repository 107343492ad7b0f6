// The system-specific part of pi-spigot's output: a group's bytes handed to
// the file beneath the stream in one system call, past the stream's buffer,
// where the system is POSIX and the stream has such a file. Elsewhere, and in
// the PI_PORTABLE_ARITHMETIC build, the group goes through the stream and is
// flushed at once. Either way each group leaves the program as a write of
// its own, as soon as it is known.
#ifndef PI_SPIGOT_OUTPUT_PLATFORM_H
#define PI_SPIGOT_OUTPUT_PLATFORM_H

#include <cerrno>
#include <cstddef>
#include <cstdio>

#if !defined(PI_PORTABLE_ARITHMETIC) && !defined(_WIN32) && defined(__has_include)
#if __has_include(<unistd.h>)
#include <unistd.h>
#define PI_SPIGOT_WRITE_TO_FILE 1
#endif
#endif

namespace output_platform {

// Writes the `count` bytes at `bytes` to `out` and out of the program;
// returns whether all of them went. Requires a stream that holds nothing
// not yet written (flushed since its last output), so that the bytes follow
// all that went before them. The 2217 writes of a run, one after the other,
// bound it on a few processors: here each took some 0.6 us to /dev/null
// through the stream and its flush, 0.55 us as a system call of its own.
inline bool write_out(std::FILE* out, const char* bytes, std::size_t count)
{
#if defined(PI_SPIGOT_WRITE_TO_FILE)
    const int file = fileno(out);
    if (file >= 0) {
        while (count > 0) {
            const ssize_t written = write(file, bytes, count);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes += written;
            count -= static_cast<std::size_t>(written);
        }
        return true;
    }
#endif
    return std::fwrite(bytes, 1, count, out) == count && std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace output_platform

#endif
