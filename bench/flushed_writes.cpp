// The floor of a run of pi-spigot, for bench/compare-spigot: as many writes
// as it makes, each flushed on its own, and nothing worked out. 2216 groups of
// four digits and the last one alone: 8865 bytes in 2217 writes.
#include <cstdio>

int main()
{
    static const char group[4] = {'0', '0', '0', '0'};
    for (int i = 0; i < 2216; i++) {
        if (std::fwrite(group, 1, sizeof group, stdout) != sizeof group || std::fflush(stdout) != 0)
            return 2;
    }
    if (std::fwrite(group, 1, 1, stdout) != 1 || std::fflush(stdout) != 0)
        return 2;
    return 0;
}
