// The crew: the helper threads of the process, started as a run first needs
// them and kept, waiting, for the runs after it, until the program ends them.
// On a virtual machine here a thread's start took 70 to 150 us, and its end
// some 20 us more, most of it glibc unmapping the stacks past those it keeps:
// pi-series, whose series and decimal sweeps are two runs, paid for its
// threads twice when each run had threads of its own, and each run waited for
// its threads' ends. The program ends them once, as it gives its memory back:
// all are told at once, so that their ends overlap.
#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

#include "parallel.h"
#include "thread_platform.h"

#if defined(PI_CREW_HOLD_BEFORE_WAIT)
// Defined by a test, in a test build of the crew alone: a blocking thread, a
// helper waiting for a run or a caller for its helpers, held between its last
// look and its wait, where a wake-up must still reach it.
void crew_hold_before_wait();
#endif

namespace {

// Spins before a thread blocks: the wait between a program's runs, and for
// the last helper of a run, mostly end within them. A thread that blocks
// takes some 100 us to wake on a virtual machine, and a lock that the
// helpers took as each ended its part of a run held them up one behind the
// other for as long.
constexpr int spin_rounds = 2000;

// A helper's stack at the most: a helper of either program used 12 KB of it
// here, and glibc keeps 40 MB of the stacks of threads joined, all of the
// crew's.
constexpr std::size_t helper_stack_bytes = std::size_t{1} << 20;
static_assert(crew_helpers_at_most * helper_stack_bytes <= std::size_t{40} << 20, "glibc keeps every helper's stack");

struct Crew {
    std::mutex lock;                   // held only to block and to wake
    std::condition_variable called;    // a run was given
    std::condition_variable finished;  // the last helper of a run has returned from it
    // The run given last: its number in the high 32 bits, from 1, and the
    // seats in it still free in the low 32. A helper takes at most one seat
    // of each run.
    std::atomic<uint64_t> run;
    std::atomic<int> busy;  // the seats of the run given last whose helper has not returned
    void (*work)(void*);    // the run's, read by a helper once it has a seat
    void* argument;
    int started;            // the helpers that run, from 0 to crew_helpers_at_most
    std::thread helpers[crew_helpers_at_most];
    std::atomic<uint64_t> claimed;  // the processors that helpers have settled on
    std::atomic<int> aside;         // the helpers started that found no processor of their own
};

// The number that no run has: given in place of a run, it ends the helpers.
constexpr uint32_t no_more_runs = UINT32_MAX;

uint32_t run_number(uint64_t run)
{
    return static_cast<uint32_t>(run >> 32);
}

uint32_t free_seats(uint64_t run)
{
    return static_cast<uint32_t>(run);
}

// The crew outlives every object of the program: in a program that ends
// without crew_end (a test's, say) its helpers wait on its conditions until
// the process ends, and neither a condition waited on nor a thread not joined
// may be destroyed. So it is never destroyed; once its helpers are joined it
// holds nothing but its own static storage, and serves the next run as new.
Crew& the_crew()
{
    alignas(Crew) static unsigned char storage[sizeof(Crew)];
    static Crew* crew = new (storage) Crew{};
    return *crew;
}

// Waits for a run after run `after`, or for the end; returns its number.
// Spins first if `spin`.
uint32_t wait_for_run(Crew& crew, uint32_t after, bool spin)
{
    for (int round = 0; spin && round < spin_rounds; ++round) {
        const uint32_t number = run_number(crew.run.load());
        if (number != after)
            return number;
        thread_platform::spin_pause();
    }
    std::unique_lock<std::mutex> hold(crew.lock);
    while (run_number(crew.run.load()) == after) {
#if defined(PI_CREW_HOLD_BEFORE_WAIT)
        crew_hold_before_wait();
#endif
        crew.called.wait(hold);
    }
    return run_number(crew.run.load());
}

// Takes a seat of run `number`, if it is still the run given and has one free.
bool take_seat(Crew& crew, uint32_t number)
{
    uint64_t run = crew.run.load();
    while (run_number(run) == number && free_seats(run) > 0)
        if (crew.run.compare_exchange_weak(run, run - 1))
            return true;
    return false;
}

// Gives up `count` of the free seats of the run given: there are as many.
void give_up_seats(Crew& crew, int count)
{
    uint64_t run = crew.run.load();
    do
        assert(free_seats(run) >= static_cast<uint32_t>(count));
    while (!crew.run.compare_exchange_weak(run, run - static_cast<uint64_t>(count)));
}

// Marks `count` seats of the run given done; wakes its caller once all are.
void end_seats(Crew& crew, int count)
{
    if (crew.busy.fetch_sub(count) == count) {
        std::lock_guard<std::mutex> hold(crew.lock);
        crew.finished.notify_one();
    }
}

// Whether the calling thread, a helper, found a processor of its own as it
// started.
thread_local bool own_processor = true;

// The life of a helper that found no processor of its own, every one taken
// by other work or by the crew's threads: where the system has no idle
// processor for it, it would only hold back a thread of the run or other
// work, and the run, which cannot end before it has. So it ends the seat of
// the run it was started for at once, takes none after it, and waits,
// blocked, for the end.
void stand_aside(Crew& crew)
{
    crew.aside.fetch_add(1);  // before its seat ends, so that the next run gives it none
    const bool seated = take_seat(crew, run_number(crew.run.load()));
    assert(seated);  // the caller gives every helper that it starts a seat
    (void)seated;
    end_seats(crew, 1);
    for (uint32_t last = 0; last != no_more_runs;)
        last = wait_for_run(crew, last, false);
}

// A helper's whole life: a seat in each run that has one free when it looks,
// until it is told that no more runs come.
void help(void* record)
{
    Crew& crew = *static_cast<Crew*>(record);
    if (!own_processor) {
        stand_aside(crew);
        return;
    }
    for (uint32_t joined = 0;;) {
        joined = wait_for_run(crew, joined, true);
        if (joined == no_more_runs)
            return;
        if (!take_seat(crew, joined))
            continue;
        crew.work(crew.argument);
        end_seats(crew, 1);
    }
}

}  // namespace

void run_thread(ThreadStart start)
{
    own_processor = settle_thread(start);
    start.work(start.argument);
}

void crew_run(int helpers, void (*work)(void*), void* argument)
{
    assert(helpers >= 0 && helpers <= crew_helpers_at_most);
    Crew& crew = the_crew();
    // The calling thread alone gives runs, one at a time, and so alone
    // writes the run's work and starts helpers. The run is given before any
    // helper is started for it, so that a new helper takes its seat at once.
    assert(crew.busy.load() == 0 && free_seats(crew.run.load()) == 0);
    assert(run_number(crew.run.load()) + 1 < no_more_runs);
    crew.work = work;
    crew.argument = argument;
    // A seat for each helper kept that works, as many as asked, and for each
    // to be started. None for those that stood aside, nor helpers started
    // in their place: the processors that they lacked are busy still, more
    // likely than not.
    const int kept = crew.started - crew.aside.load();
    const int seats = std::min(helpers, kept) + std::max(helpers - crew.started, 0);
    crew.busy.store(seats);
    {
        std::lock_guard<std::mutex> hold(crew.lock);
        crew.run.store((uint64_t{run_number(crew.run.load())} + 1) << 32 | static_cast<uint32_t>(seats));
    }
    crew.called.notify_all();
    const int starter = thread_platform::current_processor();
    if (crew.started == 0 && helpers > 0)
        thread_platform::limit_thread_stacks(helper_stack_bytes);
    while (crew.started < helpers &&
           start_thread(crew.helpers[crew.started], ThreadStart{help, &crew, starter, crew.started, &crew.claimed})) {
        ++crew.started;
        // A helper that the system queued behind this thread on its
        // processor runs now, and settles.
        std::this_thread::yield();
    }
    // The seats of the helpers that could not be had: no helper takes them,
    // as those there are take one each at the most.
    if (crew.started < helpers) {
        give_up_seats(crew, helpers - crew.started);
        end_seats(crew, helpers - crew.started);
    }
    work(argument);
    for (int round = 0; round < spin_rounds && crew.busy.load() > 0; ++round)
        thread_platform::spin_pause();
    std::unique_lock<std::mutex> hold(crew.lock);
    while (crew.busy.load() > 0) {
#if defined(PI_CREW_HOLD_BEFORE_WAIT)
        crew_hold_before_wait();
#endif
        crew.finished.wait(hold);
    }
}

void crew_end()
{
    Crew& crew = the_crew();
    if (crew.started == 0)
        return;
    assert(crew.busy.load() == 0 && free_seats(crew.run.load()) == 0);
    {
        std::lock_guard<std::mutex> hold(crew.lock);
        crew.run.store(uint64_t{no_more_runs} << 32);
    }
    // All at once, the spinning and the blocked: their ends, each with its
    // stack given back, overlap as the joins below wait for them in turn.
    crew.called.notify_all();
    for (int k = 0; k < crew.started; ++k)
        crew.helpers[k].join();
    // Numbered anew: a helper started later waits for a run after run 0.
    crew.started = 0;
    crew.run.store(0);
    crew.claimed.store(0);
    crew.aside.store(0);
}
