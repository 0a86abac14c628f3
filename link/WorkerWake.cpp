#include "WorkerWake.h"

#include <cerrno>
#include <ctime>

WorkerWake::WorkerWake() noexcept
{
    sem_init (&semaphore, 0, 0);
}

WorkerWake::~WorkerWake()
{
    sem_destroy (&semaphore);
}

void WorkerWake::post() noexcept
{
    int value = 0;
    // One pending post is enough to end the next wait; keep the count from growing.
    if (sem_getvalue (&semaphore, &value) == 0 && value > 0)
        return;
    sem_post (&semaphore);
}

void WorkerWake::wait (int timeoutMs) noexcept
{
    timespec deadline {};
    clock_gettime (CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    while (sem_clockwait (&semaphore, CLOCK_MONOTONIC, &deadline) != 0 && errno == EINTR)
    {
    }

    // Posts that arrived while the worker was busy are covered by the pass that follows.
    tryTake();
}

bool WorkerWake::tryTake() noexcept
{
    bool taken = false;
    while (sem_trywait (&semaphore) == 0)
        taken = true;
    return taken;
}
