// The crew: the helper threads of the process, started as a run first needs
// them and kept, waiting, for the runs after it, until the process ends. On a
// virtual machine here, a thread's start took 70 to 150 us, and the ends of a
// run's eleven threads (each gives most of its stack back to the system,
// which then flushes the other processors' address caches) held up their
// join by over a millisecond: a run of a few milliseconds paid more for its
// threads than for its work. The process's end ends the crew with it.
#include <cassert>
#include <condition_variable>
#include <mutex>
#include <new>

#include "parallel.h"
#include "thread_platform.h"

namespace {

struct Crew {
    std::mutex lock;
    std::condition_variable called;    // a run has seats to take
    std::condition_variable finished;  // a helper has ended its part of a run
    std::thread helpers[crew_helpers_at_most];
    int started;  // the helpers that run, from 0 to crew_helpers_at_most
    int seats;    // the helpers that the run given wants still
    int busy;     // the helpers that have not ended their part of the run given
    void (*work)(void*);
    void* argument;
};

// The crew outlives every object of the program: its helpers wait on its
// conditions until the process ends, and neither a condition nor a thread
// may be destroyed then. So it is never destroyed.
Crew& the_crew()
{
    alignas(Crew) static unsigned char storage[sizeof(Crew)];
    static Crew* crew = new (storage) Crew{};
    return *crew;
}

// A helper's whole life: a seat in each run that has one free.
void help(void* record)
{
    Crew& crew = *static_cast<Crew*>(record);
    std::unique_lock<std::mutex> hold(crew.lock);
    for (;;) {
        while (crew.seats == 0)
            crew.called.wait(hold);
        --crew.seats;
        void (*work)(void*) = crew.work;
        void* argument = crew.argument;
        hold.unlock();
        work(argument);
        hold.lock();
        if (--crew.busy == 0)
            crew.finished.notify_one();
    }
}

}  // namespace

void run_thread(ThreadStart start)
{
    thread_platform::move_to_own_processor(start.starter_processor, start.place);
    start.work(start.argument);
}

void crew_run(int helpers, void (*work)(void*), void* argument)
{
    assert(helpers >= 0 && helpers <= crew_helpers_at_most);
    Crew& crew = the_crew();
    // The run is given before any helper is started for it, so that a new
    // helper takes its seat at once.
    {
        std::lock_guard<std::mutex> hold(crew.lock);
        assert(crew.seats == 0 && crew.busy == 0);
        crew.work = work;
        crew.argument = argument;
        crew.seats = helpers;
        crew.busy = helpers;
    }
    if (crew.started > 0 && helpers > 0)
        crew.called.notify_all();
    // The calling thread alone gives runs, one at a time, and so alone
    // starts helpers and reads `started`.
    const int starter = thread_platform::current_processor();
    while (crew.started < helpers &&
           start_thread(crew.helpers[crew.started], ThreadStart{help, &crew, starter, crew.started})) {
        ++crew.started;
        // A helper that the system queued behind this thread on its
        // processor runs now, and moves off.
        std::this_thread::yield();
    }
    if (crew.started < helpers) {
        // The seats of the helpers that could not be had: no helper takes
        // them, as those there are can take no more than one each.
        std::lock_guard<std::mutex> hold(crew.lock);
        crew.seats -= helpers - crew.started;
        crew.busy -= helpers - crew.started;
    }
    work(argument);
    std::unique_lock<std::mutex> hold(crew.lock);
    while (crew.busy > 0)
        crew.finished.wait(hold);
}
