#pragma once
#include <semaphore.h>

// A counting semaphore starting at 0. Failures are logged and the call returns.
class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Blocks until a signal is available and consumes it.
    void WaitForSignal();
    void Signal();
    // Drops the signals that piled up. They are taken one by one rather than by making the
    // semaphore again, which would race with a thread signalling at that moment.
    void Reset();

private:
    sem_t m_Semaphore;
};
