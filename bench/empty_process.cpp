// A process that does nothing, linked as the programs are: the floor of a run
// for bench/compare-spigot, the start and end of a process alone.
int main()
{
    return 0;
}
