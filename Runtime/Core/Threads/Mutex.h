#pragma once
#include <pthread.h>

#include "Runtime/Core/Threads/ScopedLock.h"

// A recursive lock: the thread that holds it may lock it again and must unlock as often.
class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();
    // False on the thread that holds it (the lock is recursive), true on any other while held.
    bool IsLocked();

    typedef ScopedLock<Mutex> AutoLock;

private:
    pthread_mutex_t m_Mutex;
};
