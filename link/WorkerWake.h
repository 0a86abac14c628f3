#pragma once

#include <semaphore.h>

// The worker's wake-up event. Posting it never takes a lock or allocates, so the host's
// audio thread and the MIDI input threads can wake the worker (a JUCE thread event holds a
// mutex while it signals).
class WorkerWake
{
public:
    WorkerWake() noexcept;
    ~WorkerWake();

    void post() noexcept;

    // Waits until posted or until timeoutMs have passed; several posts end one wait.
    void wait (int timeoutMs) noexcept;

    // Takes a pending post without waiting; false when there was none.
    bool tryTake() noexcept;

private:
    sem_t semaphore;

    WorkerWake (const WorkerWake&) = delete;
    WorkerWake& operator= (const WorkerWake&) = delete;
};
